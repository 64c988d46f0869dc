package quorvane.Kiravel.gamepad;

/**
 * SDL's own short names for the numbers in event records, as SDL_GetGamepadStringForButton,
 * SDL_GetGamepadStringForAxis and SDL_GetGamepadStringForType give them for the SDL linked in.
 * Numbers SDL has no name for come back as the kind and the number, for example "button30".
 */
final class SdlNames {
    private static final String[] BUTTONS = {
        "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick",
        "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright",
        "misc1", "paddle1", "paddle2", "paddle3", "paddle4", "touchpad",
        "misc2", "misc3", "misc4", "misc5", "misc6",
    };
    private static final String[] AXES = {
        "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger",
    };
    private static final String[] TYPES = {
        "unknown", "standard", "xbox360", "xboxone", "ps3", "ps4", "ps5",
        "switchpro", "joyconleft", "joyconright", "joyconpair",
    };

    /** Gamepad axes in SDL's order: the first four are sticks, the last two triggers. */
    static final int AXIS_COUNT = AXES.length;
    /** The first trigger axis; triggers run from 0 to 32767, sticks from -32768 to 32767. */
    static final int FIRST_TRIGGER_AXIS = 4;

    private SdlNames() {
    }

    static String button(int button) {
        return lookup(BUTTONS, button, "button");
    }

    static String axis(int axis) {
        return lookup(AXES, axis, "axis");
    }

    static String type(int type) {
        return lookup(TYPES, type, "type");
    }

    private static String lookup(String[] names, int number, String kind) {
        return number >= 0 && number < names.length ? names[number] : kind + number;
    }
}
