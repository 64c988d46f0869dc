package quorvane.Kiravel.gamepad;

/**
 * The gamepad axes as a type of their own, for {@link GamepadSlot}'s reads: an axis cannot be
 * passed where a slot or a button goes. Each constant stands for the {@link GamepadAxis} number
 * of the same name ({@link #number()}), SDL's {@code SDL_GamepadAxis}.
 *
 * <p>Nothing here needs the native library.
 */
public enum PadAxis {
    /** Left stick, horizontal: negative left, positive right. */
    LEFTX,
    /** Left stick, vertical: negative up, positive down. */
    LEFTY,
    /** Right stick, horizontal: negative left, positive right. */
    RIGHTX,
    /** Right stick, vertical: negative up, positive down. */
    RIGHTY,
    /** Left trigger: 0 released to 32767 fully pulled. */
    LEFT_TRIGGER,
    /** Right trigger: 0 released to 32767 fully pulled. */
    RIGHT_TRIGGER;

    /** values() copies its array on every call; this one is made once. */
    private static final PadAxis[] BY_NUMBER = values();

    /**
     * The axis's number in the records.
     *
     * @return its {@link GamepadAxis} number, 0 to {@link GamepadAxis#COUNT} - 1
     */
    public int number() {
        return ordinal();
    }

    /**
     * Whether this is a trigger, which rests at 0 and only goes positive, rather than a stick axis.
     *
     * @return true for {@link #LEFT_TRIGGER} and {@link #RIGHT_TRIGGER}
     */
    public boolean isTrigger() {
        return GamepadAxis.isTrigger(ordinal());
    }

    /**
     * The axis a record's number stands for.
     *
     * @param number an axis number, as in a {@link DesktopGamepads#RECORD_AXIS} record
     * @return the axis, or null for a number SDL defines no axis for
     */
    public static PadAxis of(int number) {
        return number >= 0 && number < BY_NUMBER.length ? BY_NUMBER[number] : null;
    }
}
