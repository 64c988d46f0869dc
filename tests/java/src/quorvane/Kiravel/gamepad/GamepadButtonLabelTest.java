package quorvane.Kiravel.gamepad;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.util.stream.Stream;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * The labels' words and symbols as their documentation gives them, and what a number that is no
 * label gets: an empty text, never an exception (a game may pass whatever a mapping gave it).
 * The words and the table against SDL itself are the native name test's part.
 */
class GamepadButtonLabelTest {
    static Stream<Arguments> labels() {
        return Stream.of(
                Arguments.of(GamepadButtonLabel.A, "A", "A"),
                Arguments.of(GamepadButtonLabel.Y, "Y", "Y"),
                Arguments.of(GamepadButtonLabel.CROSS, "Cross", "\u2715"),
                Arguments.of(GamepadButtonLabel.CIRCLE, "Circle", "\u25cb"),
                Arguments.of(GamepadButtonLabel.SQUARE, "Square", "\u25a1"),
                Arguments.of(GamepadButtonLabel.TRIANGLE, "Triangle", "\u25b3"),
                Arguments.of(GamepadButtonLabel.UNKNOWN, "", ""),
                Arguments.of(GamepadButtonLabel.TRIANGLE + 1, "", ""),
                Arguments.of(-1, "", ""),
                Arguments.of(Integer.MAX_VALUE, "", ""),
                Arguments.of(Integer.MIN_VALUE, "", ""));
    }

    @ParameterizedTest(name = "label {0}")
    @MethodSource("labels")
    void textAndSymbol(int label, String text, String symbol) {
        assertEquals(text, GamepadButtonLabel.text(label));
        assertEquals(symbol, GamepadButtonLabel.symbol(label));
    }

    /** Buttons that are not face buttons, and types past SDL's, on either side of the table. */
    static Stream<Arguments> outsideTheFace() {
        return Stream.of(
                Arguments.of(GamepadType.PS4, GamepadButton.SOUTH - 1, GamepadButtonLabel.UNKNOWN),
                Arguments.of(GamepadType.PS4, GamepadButton.NORTH + 1, GamepadButtonLabel.UNKNOWN),
                Arguments.of(GamepadType.PS4, Integer.MIN_VALUE, GamepadButtonLabel.UNKNOWN),
                Arguments.of(GamepadType.PS4, Integer.MAX_VALUE, GamepadButtonLabel.UNKNOWN),
                Arguments.of(-1, GamepadButton.SOUTH, GamepadButtonLabel.A),
                Arguments.of(Integer.MAX_VALUE, GamepadButton.NORTH, GamepadButtonLabel.Y));
    }

    @ParameterizedTest(name = "type {0}, button {1}")
    @MethodSource("outsideTheFace")
    void forTypeOutsideTheTable(int type, int button, int label) {
        assertEquals(label, GamepadButtonLabel.forType(type, button));
    }
}
