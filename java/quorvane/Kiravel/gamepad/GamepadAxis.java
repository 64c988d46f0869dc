package quorvane.Kiravel.gamepad;

/**
 * Gamepad axis numbers, as in the first data word of a {@link DesktopGamepads#RECORD_AXIS}
 * record: SDL's {@code SDL_GamepadAxis} values, each constant named after SDL's own
 * ({@code SDL_GAMEPAD_AXIS_LEFTX} is {@link #LEFTX}).
 *
 * <p>Stick axes run from -32768 to 32767 and rest at 0; a positive X means right and a positive
 * Y means down. Trigger axes run from 0 (released) to 32767 (fully pulled).
 *
 * <p>Nothing here needs the native library.
 */
public final class GamepadAxis {
    /** Left stick, horizontal: negative left, positive right. */
    public static final int LEFTX = 0;
    /** Left stick, vertical: negative up, positive down. */
    public static final int LEFTY = 1;
    /** Right stick, horizontal: negative left, positive right. */
    public static final int RIGHTX = 2;
    /** Right stick, vertical: negative up, positive down. */
    public static final int RIGHTY = 3;
    /** Left trigger: 0 released to 32767 fully pulled. */
    public static final int LEFT_TRIGGER = 4;
    /** Right trigger: 0 released to 32767 fully pulled. */
    public static final int RIGHT_TRIGGER = 5;
    /** How many axes SDL defines: valid numbers are 0 to {@code COUNT - 1}. */
    public static final int COUNT = 6;

    private static final SdlNames NAMES = new SdlNames("axis",
            "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger");

    private GamepadAxis() {
    }

    /**
     * Whether an axis is a trigger, which rests at 0 and only goes positive, rather than a stick axis.
     *
     * @param axis an axis number
     * @return true for {@link #LEFT_TRIGGER} and {@link #RIGHT_TRIGGER}
     */
    public static boolean isTrigger(int axis) {
        return axis == LEFT_TRIGGER || axis == RIGHT_TRIGGER;
    }

    /**
     * SDL's short name for an axis, as {@code SDL_GetGamepadStringForAxis} gives it:
     * {@code "leftx"} for {@link #LEFTX}, {@code "lefttrigger"} for {@link #LEFT_TRIGGER}.
     *
     * @param axis an axis number
     * @return SDL's name, or {@code "axis"} followed by the number when SDL has none
     */
    public static String name(int axis) {
        return NAMES.name(axis);
    }

    /**
     * The axis that SDL's short name stands for, the reverse of {@link #name(int)}.
     *
     * @param name a name such as {@code "leftx"}, case sensitive
     * @return the axis number, or -1 when no axis has that name
     */
    public static int fromName(String name) {
        return NAMES.number(name);
    }
}
