package quorvane.Kiravel.gamepad;

/** One plain line per decoded record, for logs and pipes. */
final class EventLines {
    private EventLines() {
    }

    static String format(int kind, int id, int first, int second, String name) {
        String who = "id=" + Integer.toUnsignedString(id);
        switch (kind) {
            case DesktopGamepads.RECORD_ADDED:
                return "added " + who + " vendor:product=" + vendorProduct(first)
                        + " type=" + SdlNames.type(second)
                        + " name=" + (name == null ? "(none)" : "\"" + name + "\"");
            case DesktopGamepads.RECORD_REMOVED:
                return "removed " + who;
            case DesktopGamepads.RECORD_BUTTON:
                return "button " + who + " " + SdlNames.button(first) + (second != 0 ? " down" : " up");
            case DesktopGamepads.RECORD_AXIS:
                return "axis " + who + " " + SdlNames.axis(first) + " " + second;
            default:
                return "record kind=" + kind + " " + who + " data=" + first + "," + second;
        }
    }

    /** The vendor and product of an added record's first data word, as four hex digits each. */
    static String vendorProduct(int word) {
        return String.format("%04x:%04x",
                DesktopGamepads.vendorOf(word), DesktopGamepads.productOf(word));
    }
}
