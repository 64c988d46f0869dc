package quorvane.Kiravel.gamepad;

import java.io.IOException;
import java.io.StringReader;

/**
 * Feeds a GamepadState records and a replay in a JVM where the native library cannot load, and
 * prints what it reads: any native call would throw UnsatisfiedLinkError instead.
 */
public final class RecordsOnlyProbe {
    private RecordsOnlyProbe() {
    }

    public static void main(String[] args) throws IOException {
        GamepadState pads = new GamepadState();
        pads.update(new int[] {1, 100, 0, 2}, 1);
        pads.update(new int[] {1, 101, 0, 2, 3, 101, 0, 1}, 2);
        System.out.println("count " + pads.count() + ", ids " + pads.id(0) + " " + pads.id(1)
                + ", south down in slot 1: " + pads.isDown(1, GamepadButton.SOUTH));

        GamepadState replayed = new GamepadState();
        int updates = 0;
        try (GamepadReplay replay = new GamepadReplay(new StringReader(GamepadRecorder.HEADER
                + "\nbegan 2026-12-31T23:07:40Z\nframe 0\n1 3 0 1\nname 3 Replayed\nidle 2 33\nend\n"))) {
            while (replay.next(replayed)) {
                updates++;
            }
        }
        System.out.println("replayed " + updates + " updates, count " + replayed.count() + ", name " + replayed.name(0));
    }
}
