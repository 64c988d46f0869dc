package quorvane.Kiravel.gamepad;

/** Plugs the pretend controller and prints its name and the button records its button 0 gives. */
public final class UserMappingProbe {
    private static final int[] RECORDS = new int[64 * DesktopGamepads.RECORD_INTS];

    private UserMappingProbe() {
    }

    public static void main(String[] args) {
        String error = DesktopGamepads.start();
        if (error != null) {
            throw new IllegalStateException("start: " + error);
        }
        int id = DesktopGamepads.pretendPlug(0x045e, 0x028e);
        drain();
        System.out.println("name " + DesktopGamepads.name(id));
        DesktopGamepads.pretendButton(0, true);
        int n = drain();
        for (int at = 0; at < n * DesktopGamepads.RECORD_INTS; at += DesktopGamepads.RECORD_INTS) {
            if (RECORDS[at] == DesktopGamepads.RECORD_BUTTON) {
                System.out.println("button " + GamepadButton.name(RECORDS[at + 2]) + " " + RECORDS[at + 3]);
            }
        }
        DesktopGamepads.pretendUnplug();
        drain();
        DesktopGamepads.stop();
    }

    /** Polls until the queue is empty; the records of the last poll that found any stay in RECORDS. */
    private static int drain() {
        int last = 0;
        for (int n; (n = DesktopGamepads.poll(RECORDS)) > 0; ) {
            last = n;
        }
        return last;
    }
}
