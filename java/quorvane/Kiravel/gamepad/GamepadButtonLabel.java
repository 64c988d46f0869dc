package quorvane.Kiravel.gamepad;

/**
 * What a face button is labelled on a controller, for prompts such as "press A" on an Xbox pad,
 * "press Cross" on a PlayStation pad and "press B" for the same south button on a Switch Pro:
 * SDL's {@code SDL_GamepadButtonLabel} values, each constant named after SDL's own
 * ({@code SDL_GAMEPAD_BUTTON_LABEL_CROSS} is {@link #CROSS}), and SDL's table of which label each
 * controller type puts on which face button ({@code SDL_GetGamepadButtonLabelForType}).
 *
 * <pre>{@code
 * int label = GamepadButtonLabel.forType(pads.type(slot), GamepadButton.SOUTH);
 * String prompt = "press " + GamepadButtonLabel.text(label);     // "press A", "press Cross"
 * }</pre>
 *
 * <p>The table goes by the controller's type, as the added record reports it; a mapping that
 * gives a controller a face of its own is not seen: 8BitDo's pads in their own modes are
 * standard to SDL and print B where this says A. GameCube controllers have their type, and so
 * their labels, from SDL 3.4 on; SDL 3.2.10 reports them as standard. Nothing here needs the
 * native library.
 */
public final class GamepadButtonLabel {
    /** Not a face button, or a type SDL gives no labels. */
    public static final int UNKNOWN = 0;
    /** A, as on Xbox pads' south button. */
    public static final int A = 1;
    /** B. */
    public static final int B = 2;
    /** X. */
    public static final int X = 3;
    /** Y. */
    public static final int Y = 4;
    /** Cross, PlayStation pads' south button. */
    public static final int CROSS = 5;
    /** Circle, PlayStation pads' east button. */
    public static final int CIRCLE = 6;
    /** Square, PlayStation pads' west button. */
    public static final int SQUARE = 7;
    /** Triangle, PlayStation pads' north button. */
    public static final int TRIANGLE = 8;

    /** Labels of the south, east, west and north buttons, in that order, for each face SDL knows. */
    private static final int[] XBOX_FACE = {A, B, X, Y};
    private static final int[] NINTENDO_FACE = {B, A, Y, X};
    private static final int[] GAMECUBE_FACE = {A, X, B, Y};
    private static final int[] SONY_FACE = {CROSS, CIRCLE, SQUARE, TRIANGLE};

    private static final String[] TEXTS = {"", "A", "B", "X", "Y", "Cross", "Circle", "Square", "Triangle"};
    private static final String[] SYMBOLS = {"", "A", "B", "X", "Y", "\u2715", "\u25cb", "\u25a1", "\u25b3"};

    private GamepadButtonLabel() {
    }

    /**
     * The label a button carries on a controller of a type, as SDL's
     * {@code SDL_GetGamepadButtonLabelForType} gives it: PlayStation pads (PS3, PS4, PS5) have
     * Cross, Circle, Square and Triangle; Nintendo's Switch Pro and Joy-Cons B, A, Y and X on the
     * south, east, west and north buttons; GameCube controllers A, X, B and Y; every other type,
     * unknown and standard ones included, A, B, X and Y.
     *
     * @param type a {@link GamepadType} number, such as {@link GamepadState#type(int)} gives
     * @param button a {@link GamepadButton} number
     * @return one of this class's constants; {@link #UNKNOWN} for a button that is not one of
     *     the four face buttons
     */
    public static int forType(int type, int button) {
        if (button < GamepadButton.SOUTH || button > GamepadButton.NORTH) {
            return UNKNOWN;
        }
        return face(type)[button - GamepadButton.SOUTH];
    }

    private static int[] face(int type) {
        switch (type) {
            case GamepadType.PS3:
            case GamepadType.PS4:
            case GamepadType.PS5:
                return SONY_FACE;
            case GamepadType.NINTENDO_SWITCH_PRO:
            case GamepadType.NINTENDO_SWITCH_JOYCON_LEFT:
            case GamepadType.NINTENDO_SWITCH_JOYCON_RIGHT:
            case GamepadType.NINTENDO_SWITCH_JOYCON_PAIR:
                return NINTENDO_FACE;
            case GamepadType.GAMECUBE:
                return GAMECUBE_FACE;
            default:
                return XBOX_FACE;
        }
    }

    /**
     * The label as an English word or letter for a prompt: {@code "A"}, {@code "Cross"}.
     *
     * @param label one of this class's constants
     * @return the text, or {@code ""} for {@link #UNKNOWN} and numbers that are no label
     */
    public static String text(int label) {
        return label > UNKNOWN && label < TEXTS.length ? TEXTS[label] : "";
    }

    /**
     * The label as the symbol printed on the button, for fonts that have it: the letter for
     * A, B, X and Y, and U+2715, U+25CB, U+25A1 and U+25B3 for Cross, Circle, Square and
     * Triangle.
     *
     * @param label one of this class's constants
     * @return the symbol, or {@code ""} for {@link #UNKNOWN} and numbers that are no label
     */
    public static String symbol(int label) {
        return label > UNKNOWN && label < SYMBOLS.length ? SYMBOLS[label] : "";
    }
}
