package quorvane.Kiravel.gamepad;

/**
 * Gamepad button numbers, as in the first data word of a {@link DesktopGamepads#RECORD_BUTTON}
 * record: SDL's {@code SDL_GamepadButton} values, each constant named after SDL's own
 * ({@code SDL_GAMEPAD_BUTTON_SOUTH} is {@link #SOUTH}). Buttons are named by position, not by
 * label: {@link #SOUTH} is A on an Xbox pad and Cross on a PlayStation pad.
 *
 * <p>Nothing here needs the native library.
 */
public final class GamepadButton {
    /** Bottom face button: A on Xbox pads, Cross on PlayStation pads. */
    public static final int SOUTH = 0;
    /** Right face button: B on Xbox pads, Circle on PlayStation pads. */
    public static final int EAST = 1;
    /** Left face button: X on Xbox pads, Square on PlayStation pads. */
    public static final int WEST = 2;
    /** Top face button: Y on Xbox pads, Triangle on PlayStation pads. */
    public static final int NORTH = 3;
    /** Back, View, Select or Share. */
    public static final int BACK = 4;
    /** The Xbox, PS or Home button. */
    public static final int GUIDE = 5;
    /** Start, Menu or Options. */
    public static final int START = 6;
    /** Pressing the left stick in. */
    public static final int LEFT_STICK = 7;
    /** Pressing the right stick in. */
    public static final int RIGHT_STICK = 8;
    /** Left shoulder (bumper). */
    public static final int LEFT_SHOULDER = 9;
    /** Right shoulder (bumper). */
    public static final int RIGHT_SHOULDER = 10;
    /** D-pad up. */
    public static final int DPAD_UP = 11;
    /** D-pad down. */
    public static final int DPAD_DOWN = 12;
    /** D-pad left. */
    public static final int DPAD_LEFT = 13;
    /** D-pad right. */
    public static final int DPAD_RIGHT = 14;
    /** An extra button: Share on Xbox Series pads, the microphone button on the PS5 pad, Capture on Switch pads. */
    public static final int MISC1 = 15;
    /** Upper or primary paddle under the right hand. */
    public static final int RIGHT_PADDLE1 = 16;
    /** Upper or primary paddle under the left hand. */
    public static final int LEFT_PADDLE1 = 17;
    /** Lower or secondary paddle under the right hand. */
    public static final int RIGHT_PADDLE2 = 18;
    /** Lower or secondary paddle under the left hand. */
    public static final int LEFT_PADDLE2 = 19;
    /** The touchpad's click on PS4 and PS5 pads. */
    public static final int TOUCHPAD = 20;
    /** Another extra button. */
    public static final int MISC2 = 21;
    /** Another extra button. */
    public static final int MISC3 = 22;
    /** Another extra button. */
    public static final int MISC4 = 23;
    /** Another extra button. */
    public static final int MISC5 = 24;
    /** Another extra button. */
    public static final int MISC6 = 25;
    /** How many buttons SDL defines: valid numbers are 0 to {@code COUNT - 1}. */
    public static final int COUNT = 26;

    private static final SdlNames NAMES = new SdlNames("button",
            "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick",
            "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright",
            "misc1", "paddle1", "paddle2", "paddle3", "paddle4", "touchpad",
            "misc2", "misc3", "misc4", "misc5", "misc6");

    private GamepadButton() {
    }

    /**
     * SDL's short name for a button, as {@code SDL_GetGamepadStringForButton} gives it and SDL's
     * mapping strings use it: {@code "a"} for {@link #SOUTH}, {@code "dpup"} for {@link #DPAD_UP},
     * {@code "paddle1"} for {@link #RIGHT_PADDLE1}.
     *
     * @param button a button number
     * @return SDL's name, or {@code "button"} followed by the number when SDL has none
     */
    public static String name(int button) {
        return NAMES.name(button);
    }

    /**
     * The button that SDL's short name stands for, the reverse of {@link #name(int)}.
     *
     * @param name a name such as {@code "a"} or {@code "leftshoulder"}, case sensitive
     * @return the button number, or -1 when no button has that name
     */
    public static int fromName(String name) {
        return NAMES.number(name);
    }
}
