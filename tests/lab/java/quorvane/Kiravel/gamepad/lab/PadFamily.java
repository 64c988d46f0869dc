package quorvane.Kiravel.gamepad.lab;

import java.util.LinkedHashMap;
import java.util.Map;

/** The pad families the lab plugs in, with what the application must see of each. */
enum PadFamily {
    /** An Xbox 360 pad on evdev through uinput, the way the kernel's xpad driver presents it. */
    X360(new String[] {"uinput_xpad", "x360"}, 0x045e028e, 2, false),
    /** An Xbox One S pad on the same evdev path, which SDL classifies as another type. */
    XBOXONE(new String[] {"uinput_xpad", "xboxone"}, 0x045e02ea, 3, false),
    /** A DualShock 4 on hidraw through uhid, bound by hid-sony and read by SDL's HIDAPI driver. */
    DS4(new String[] {"uhid_ds4"}, 0x054c09cc, 5, true);

    /** The device program that plays this pad, in the lab's devices folder, and its arguments. */
    final String[] program;
    final int vendorProduct;
    final int sdlType;
    /**
     * Each control the script presses, with the SDL gamepad button docs/records.md documents for it:
     * 0 south, 1 east, 2 west, 3 north, 4 back, 5 guide, 6 start, 7 leftstick, 8 rightstick,
     * 9 leftshoulder, 10 rightshoulder, 11-14 dpad up, down, left, right, 20 touchpad.
     */
    final Map<String, Integer> buttons = new LinkedHashMap<>();

    PadFamily(String[] program, int vendorProduct, int sdlType, boolean touchpad) {
        this.program = program;
        this.vendorProduct = vendorProduct;
        this.sdlType = sdlType;
        String[] controls = {"south", "east", "west", "north", "back", "guide", "start", "leftstick",
                "rightstick", "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright"};
        for (int button = 0; button < controls.length; button++) {
            buttons.put(controls[button], button);
        }
        if (touchpad) {
            buttons.put("touchpad", 20);
        }
    }

    static PadFamily named(String name) {
        return valueOf(name.toUpperCase(java.util.Locale.ROOT));
    }
}
