package quorvane.Kiravel.gamepad.monitor;

import quorvane.Kiravel.gamepad.DesktopGamepads;
import quorvane.Kiravel.gamepad.GamepadAxis;
import quorvane.Kiravel.gamepad.GamepadButton;
import quorvane.Kiravel.gamepad.GamepadType;

/** One plain line per decoded record, for logs and pipes. */
final class EventLines {
    private EventLines() {
    }

    static String format(int kind, int id, int first, int second, String name) {
        String who = "id=" + Integer.toUnsignedString(id);
        switch (kind) {
            case DesktopGamepads.RECORD_ADDED:
                return "added " + who + " vendor:product=" + vendorProduct(first)
                        + " type=" + GamepadType.name(second)
                        + " name=" + (name == null ? "(none)" : "\"" + name + "\"");
            case DesktopGamepads.RECORD_REMOVED:
                return "removed " + who;
            case DesktopGamepads.RECORD_BUTTON:
                return "button " + who + " " + GamepadButton.name(first) + (second != 0 ? " down" : " up");
            case DesktopGamepads.RECORD_AXIS:
                return "axis " + who + " " + GamepadAxis.name(first) + " " + second;
            default:
                return "record kind=" + kind + " " + who + " data=" + first + "," + second;
        }
    }

    /** The vendor and product of an added record's first data word, as four hex digits each. */
    static String vendorProduct(int word) {
        return vendorProduct(DesktopGamepads.vendorOf(word), DesktopGamepads.productOf(word));
    }

    static String vendorProduct(int vendor, int product) {
        return String.format("%04x:%04x", vendor, product);
    }
}
