package quorvane.Kiravel.gamepad;

/**
 * The gamepad buttons as a type of their own, for {@link GamepadSlot}'s reads: a button cannot
 * be passed where a slot or an axis goes. Each constant stands for the {@link GamepadButton}
 * number of the same name ({@link #number()}), SDL's {@code SDL_GamepadButton}, and is named by
 * position, not by label: {@link #SOUTH} is A on an Xbox pad and Cross on a PlayStation pad.
 *
 * <p>Nothing here needs the native library.
 */
public enum PadButton {
    /** Bottom face button: A on Xbox pads, Cross on PlayStation pads. */
    SOUTH,
    /** Right face button: B on Xbox pads, Circle on PlayStation pads. */
    EAST,
    /** Left face button: X on Xbox pads, Square on PlayStation pads. */
    WEST,
    /** Top face button: Y on Xbox pads, Triangle on PlayStation pads. */
    NORTH,
    /** Back, View, Select or Share. */
    BACK,
    /** The Xbox, PS or Home button. */
    GUIDE,
    /** Start, Menu or Options. */
    START,
    /** Pressing the left stick in. */
    LEFT_STICK,
    /** Pressing the right stick in. */
    RIGHT_STICK,
    /** Left shoulder (bumper). */
    LEFT_SHOULDER,
    /** Right shoulder (bumper). */
    RIGHT_SHOULDER,
    /** D-pad up. */
    DPAD_UP,
    /** D-pad down. */
    DPAD_DOWN,
    /** D-pad left. */
    DPAD_LEFT,
    /** D-pad right. */
    DPAD_RIGHT,
    /** An extra button: Share on Xbox Series pads, the microphone button on the PS5 pad, Capture on Switch pads. */
    MISC1,
    /** Upper or primary paddle under the right hand. */
    RIGHT_PADDLE1,
    /** Upper or primary paddle under the left hand. */
    LEFT_PADDLE1,
    /** Lower or secondary paddle under the right hand. */
    RIGHT_PADDLE2,
    /** Lower or secondary paddle under the left hand. */
    LEFT_PADDLE2,
    /** The touchpad's click on PS4 and PS5 pads. */
    TOUCHPAD,
    /** Another extra button. */
    MISC2,
    /** Another extra button. */
    MISC3,
    /** Another extra button. */
    MISC4,
    /** Another extra button. */
    MISC5,
    /** Another extra button. */
    MISC6;

    /** values() copies its array on every call; this one is made once. */
    private static final PadButton[] BY_NUMBER = values();

    /**
     * The button's number in the records.
     *
     * @return its {@link GamepadButton} number, 0 to {@link GamepadButton#COUNT} - 1
     */
    public int number() {
        return ordinal();
    }

    /**
     * The button a record's number stands for.
     *
     * @param number a button number, as in a {@link DesktopGamepads#RECORD_BUTTON} record
     * @return the button, or null for a number SDL defines no button for
     */
    public static PadButton of(int number) {
        return number >= 0 && number < BY_NUMBER.length ? BY_NUMBER[number] : null;
    }
}
