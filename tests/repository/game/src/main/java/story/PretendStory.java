package story;

import quorvane.Kiravel.gamepad.DesktopGamepads;

/** Starts the bridge, plugs the pretend pad, presses and lets go of a button, unplugs, and prints every record. */
public final class PretendStory {
    private static final int[] RECORDS = new int[64 * DesktopGamepads.RECORD_INTS];

    public static void main(String[] args) {
        DesktopGamepads.load();
        String error = DesktopGamepads.start();
        if (error != null) {
            throw new IllegalStateException(error);
        }
        int pad = DesktopGamepads.pretendPlug(0x045e, 0x028e);
        print("plugged", pad);
        DesktopGamepads.pretendButton(0, true);
        print("pressed", pad);
        DesktopGamepads.pretendButton(0, false);
        print("released", pad);
        DesktopGamepads.pretendUnplug();
        print("unplugged", pad);
        DesktopGamepads.stop();
    }

    /** One poll's records, the pretend pad's ID written as "pad". */
    private static void print(String step, int pad) {
        int n = DesktopGamepads.poll(RECORDS);
        StringBuilder line = new StringBuilder("story ").append(step).append(':');
        for (int i = 0; i < n * DesktopGamepads.RECORD_INTS; i += DesktopGamepads.RECORD_INTS) {
            line.append(" (").append(RECORDS[i]).append(' ').append(RECORDS[i + 1] == pad ? "pad" : RECORDS[i + 1])
                    .append(' ').append(Integer.toHexString(RECORDS[i + 2])).append(' ').append(RECORDS[i + 3]).append(')');
        }
        System.out.println(line);
    }
}
