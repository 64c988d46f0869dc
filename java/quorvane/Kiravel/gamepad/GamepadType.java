package quorvane.Kiravel.gamepad;

/**
 * Gamepad types, as in the second data word of a {@link DesktopGamepads#RECORD_ADDED} record:
 * SDL's {@code SDL_GamepadType} values, each constant named after SDL's own
 * ({@code SDL_GAMEPAD_TYPE_PS5} is {@link #PS5}). SDL derives the type from the device's vendor,
 * product and name.
 *
 * <p>Nothing here needs the native library.
 */
public final class GamepadType {
    /** SDL could not tell. */
    public static final int UNKNOWN = 0;
    /** A gamepad SDL knows no more about than its standard layout. */
    public static final int STANDARD = 1;
    /** Xbox 360 controller. */
    public static final int XBOX360 = 2;
    /** Xbox One or Xbox Series controller. */
    public static final int XBOXONE = 3;
    /** PlayStation 3 controller. */
    public static final int PS3 = 4;
    /** PlayStation 4 controller. */
    public static final int PS4 = 5;
    /** PlayStation 5 controller. */
    public static final int PS5 = 6;
    /** Nintendo Switch Pro controller. */
    public static final int NINTENDO_SWITCH_PRO = 7;
    /** A left Joy-Con on its own. */
    public static final int NINTENDO_SWITCH_JOYCON_LEFT = 8;
    /** A right Joy-Con on its own. */
    public static final int NINTENDO_SWITCH_JOYCON_RIGHT = 9;
    /** A pair of Joy-Cons used as one controller. */
    public static final int NINTENDO_SWITCH_JOYCON_PAIR = 10;
    /** GameCube controller; reported by SDL 3.4 and later, older SDL reports {@link #STANDARD}. */
    public static final int GAMECUBE = 11;

    private static final SdlNames NAMES = new SdlNames("type",
            "unknown", "standard", "xbox360", "xboxone", "ps3", "ps4", "ps5",
            "switchpro", "joyconleft", "joyconright", "joyconpair", "gamecube");

    private GamepadType() {
    }

    /**
     * SDL's short name for a type, as {@code SDL_GetGamepadStringForType} gives it and SDL's
     * mapping strings use it: {@code "xbox360"} for {@link #XBOX360}, {@code "switchpro"} for
     * {@link #NINTENDO_SWITCH_PRO}, {@code "unknown"} for {@link #UNKNOWN} (for which SDL itself
     * returns no name).
     *
     * @param type a type number
     * @return SDL's name, or {@code "type"} followed by the number when SDL has none
     */
    public static String name(int type) {
        return NAMES.name(type);
    }

    /**
     * The type that SDL's short name stands for, the reverse of {@link #name(int)}.
     *
     * @param name a name such as {@code "ps4"}, case sensitive
     * @return the type number, or -1 when no type has that name
     */
    public static int fromName(String name) {
        return NAMES.number(name);
    }
}
