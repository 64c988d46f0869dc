package quorvane.Kiravel.gamepad;

import java.util.ArrayList;
import java.util.List;

/**
 * Plugs the pretend controller and prints its name, then, for each of its buttons pressed in
 * turn, the gamepad buttons reported pressed ("-" for none), and for each of its axes moved in
 * turn, the gamepad axes reported moved: what a mapping of the user's keeps of the controller.
 */
public final class MappingCoverageProbe {
    private static final int[] RECORDS = new int[64 * DesktopGamepads.RECORD_INTS];

    private MappingCoverageProbe() {
    }

    public static void main(String[] args) {
        String error = DesktopGamepads.start();
        if (error != null) {
            throw new IllegalStateException("start: " + error);
        }
        int id = DesktopGamepads.pretendPlug(0x045e, 0x028e);
        drain(DesktopGamepads.RECORD_BUTTON, 1);
        System.out.println("name " + DesktopGamepads.name(id));
        List<String> buttons = new ArrayList<>();
        for (int button = 0; button < GamepadButton.COUNT; button++) {
            DesktopGamepads.pretendButton(button, true);
            buttons.add(drain(DesktopGamepads.RECORD_BUTTON, 1));
            DesktopGamepads.pretendButton(button, false);
            drain(DesktopGamepads.RECORD_BUTTON, 1);
        }
        System.out.println("buttons " + String.join(" ", buttons));
        List<String> axes = new ArrayList<>();
        for (int axis = 0; axis < GamepadAxis.COUNT; axis++) {
            DesktopGamepads.pretendAxis(axis, 32767);
            axes.add(drain(DesktopGamepads.RECORD_AXIS, 32767));
            DesktopGamepads.pretendAxis(axis, GamepadAxis.isTrigger(axis) ? -32768 : 0);
            drain(DesktopGamepads.RECORD_AXIS, 0);
        }
        System.out.println("axes " + String.join(" ", axes));
        DesktopGamepads.pretendUnplug();
        drain(0, 0);
        DesktopGamepads.stop();
    }

    /** Polls until the queue is empty; the controls of the records of {@code kind} with {@code value}, "-" for none. */
    private static String drain(int kind, int value) {
        List<String> controls = new ArrayList<>();
        for (int n; (n = DesktopGamepads.poll(RECORDS)) > 0; ) {
            for (int at = 0; at < n * DesktopGamepads.RECORD_INTS; at += DesktopGamepads.RECORD_INTS) {
                if (RECORDS[at] == kind && RECORDS[at + 3] == value) {
                    controls.add(Integer.toString(RECORDS[at + 2]));
                }
            }
        }
        return controls.isEmpty() ? "-" : String.join("+", controls);
    }
}
