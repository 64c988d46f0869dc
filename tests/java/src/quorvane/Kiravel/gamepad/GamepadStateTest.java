package quorvane.Kiravel.gamepad;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.MethodSource;

/** GamepadState fed with what the bridge polls, and with hand-made records where the bridge cannot make them. */
class GamepadStateTest {
    private static final int VENDOR = 0x045e;
    private static final int PRODUCT = 0x028e;

    @AfterEach
    void stopBridge() {
        DesktopGamepads.stop();
    }

    /** What a pretend session does to the controller it plugged in. */
    interface Session {
        void play(GamepadState pads);
    }

    /** The state of the one pretend controller after a session: buttons down, then the six axes as floats. */
    static Stream<Arguments> sessions() {
        return Stream.of(
                Arguments.of("nothing moved", (Session) pads -> { }, 0L, new float[] {0, 0, 0, 0, 0, 0}),
                Arguments.of("south pressed", (Session) pads -> press(pads, GamepadButton.SOUTH, true),
                        1L << GamepadButton.SOUTH, new float[] {0, 0, 0, 0, 0, 0}),
                Arguments.of("two pressed, one released", (Session) pads -> {
                    press(pads, GamepadButton.DPAD_UP, true);
                    press(pads, GamepadButton.MISC6, true);
                    press(pads, GamepadButton.DPAD_UP, false);
                }, 1L << GamepadButton.MISC6, new float[] {0, 0, 0, 0, 0, 0}),
                Arguments.of("left stick full left and down", (Session) pads -> {
                    move(pads, GamepadAxis.LEFTX, -32768);
                    move(pads, GamepadAxis.LEFTY, 32767);
                }, 0L, new float[] {-1, 1, 0, 0, 0, 0}),
                Arguments.of("right stick half right and up", (Session) pads -> {
                    move(pads, GamepadAxis.RIGHTX, 16384);
                    move(pads, GamepadAxis.RIGHTY, -16384);
                }, 0L, new float[] {0, 0, 16384 / 32767f, -16384 / 32767f, 0, 0}),
                Arguments.of("triggers pulled fully and released", (Session) pads -> {
                    move(pads, GamepadAxis.LEFT_TRIGGER, 32767);
                    move(pads, GamepadAxis.RIGHT_TRIGGER, 32767);
                    move(pads, GamepadAxis.RIGHT_TRIGGER, -32768);
                }, 0L, new float[] {0, 0, 0, 0, 1, 0}),
                Arguments.of("a trigger at raw 0 reads about half", (Session) pads -> move(pads, GamepadAxis.LEFT_TRIGGER, 0),
                        0L, new float[] {0, 0, 0, 0, 16384 / 32767f, 0}));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("sessions")
    void keepsWhatAPretendSessionDid(String label, Session session, long buttons, float[] axes) {
        assertNull(DesktopGamepads.start());
        GamepadState pads = new GamepadState();
        int id = DesktopGamepads.pretendPlug(VENDOR, PRODUCT);
        feedUntilQuiet(pads);
        session.play(pads);

        assertEquals(1, pads.count());
        assertEquals(0, pads.indexOf(id));
        assertEquals(List.of(id, "Pretend controller", VENDOR, PRODUCT, GamepadType.XBOX360),
                List.of(pads.id(0), pads.name(0), pads.vendor(0), pads.product(0), pads.type(0)));
        assertEquals(buttons, pads.buttonsDown(0));
        for (int button = 0; button < GamepadButton.COUNT; button++) {
            assertEquals((buttons & (1L << button)) != 0, pads.isDown(0, button), GamepadButton.name(button));
        }
        float[] seen = new float[GamepadAxis.COUNT];
        for (int axis = 0; axis < GamepadAxis.COUNT; axis++) {
            seen[axis] = pads.axis(0, axis);
        }
        assertArrayEquals(axes, seen, 1e-3f);

        DesktopGamepads.pretendUnplug();
        feedUntilQuiet(pads);
        assertEquals(0, pads.count());
        assertEquals(-1, pads.indexOf(id));
    }

    @Test
    void aDepartureMovesTheLaterControllersDown() {
        assertNull(DesktopGamepads.start());
        GamepadState pads = new GamepadState();
        int first = DesktopGamepads.pretendPlug(VENDOR, PRODUCT);
        int second = DesktopGamepads.pretendPlug(0x054c, 0x09cc);
        feedUntilQuiet(pads);
        press(pads, GamepadButton.EAST, true);
        move(pads, GamepadAxis.LEFTX, 32767);
        feedUntilQuiet(pads);
        assertEquals(List.of(first, second), List.of(pads.id(0), pads.id(1)));
        assertEquals(GamepadType.PS4, pads.type(1));
        assertEquals(1L << GamepadButton.EAST, pads.buttonsDown(1));
        assertEquals(0L, pads.buttonsDown(0));

        // Only the second can be unplugged; a removal for the first is made by hand.
        pads.apply(DesktopGamepads.RECORD_REMOVED, first, 0, 0);
        assertEquals(1, pads.count());
        assertEquals(List.of(second, 0x054c, 1L << GamepadButton.EAST, 32767),
                List.of(pads.id(0), pads.vendor(0), pads.buttonsDown(0), pads.rawAxis(0, GamepadAxis.LEFTX)));
        pads.clear();
        assertEquals(0, pads.count());
        assertThrows(IndexOutOfBoundsException.class, () -> pads.id(0));
    }

    @Test
    void recordsForControllersNeverAnnouncedChangeNothing() {
        GamepadState pads = new GamepadState(id -> "pad " + id);
        int[] records = {
            DesktopGamepads.RECORD_ADDED, 7, (VENDOR << 16) | PRODUCT, GamepadType.XBOX360,
            DesktopGamepads.RECORD_BUTTON, 8, GamepadButton.SOUTH, 1,
            DesktopGamepads.RECORD_AXIS, 8, GamepadAxis.LEFTX, 100,
            DesktopGamepads.RECORD_REMOVED, 8, 0, 0,
            DesktopGamepads.RECORD_BUTTON, 7, 200, 1,
            DesktopGamepads.RECORD_AXIS, 7, 6, 100,
            99, 7, 1, 1,
        };
        pads.update(records, records.length / DesktopGamepads.RECORD_INTS);
        assertEquals(List.of(1, 7, "pad 7", 0L), List.of(pads.count(), pads.id(0), pads.name(0), pads.buttonsDown(0)));
        for (int axis = 0; axis < GamepadAxis.COUNT; axis++) {
            assertEquals(0, pads.rawAxis(0, axis));
        }
        assertThrows(IndexOutOfBoundsException.class, () -> pads.update(records, records.length / 4 + 1));
    }

    @Test
    void holdsAsManyControllersAsTheBridge() {
        GamepadState pads = new GamepadState(id -> null);
        for (int id = 1; id <= GamepadState.MAX_CONTROLLERS + 1; id++) {
            pads.apply(DesktopGamepads.RECORD_ADDED, id, 0, GamepadType.STANDARD);
        }
        assertEquals(GamepadState.MAX_CONTROLLERS, pads.count());
        assertEquals(-1, pads.indexOf(GamepadState.MAX_CONTROLLERS + 1));
    }

    @ParameterizedTest(name = "{0} {1} -> {2}")
    @CsvSource({
        "LEFTX, -32768, -1", "LEFTX, -32767, -1", "LEFTX, 0, 0", "LEFTX, 32767, 1", "RIGHTY, 16384, 0.50002",
        "LEFT_TRIGGER, 0, 0", "LEFT_TRIGGER, 32767, 1", "RIGHT_TRIGGER, -5, 0",
    })
    void axesScaleToTheirRange(String axisName, int raw, float scaled) throws ReflectiveOperationException {
        int axis = GamepadAxis.class.getField(axisName).getInt(null);
        GamepadState pads = new GamepadState(id -> null);
        pads.apply(DesktopGamepads.RECORD_ADDED, 1, 0, GamepadType.STANDARD);
        pads.apply(DesktopGamepads.RECORD_AXIS, 1, axis, raw);
        assertEquals(raw, pads.rawAxis(0, axis));
        assertEquals(scaled, pads.axis(0, axis), 1e-4f);
    }

    @ParameterizedTest(name = "{0} with {1} -> {2}")
    @CsvSource({
        "0.1, 0.2, 0", "-0.2, 0.2, 0", "0.6, 0.2, 0.5", "-0.6, 0.2, -0.5", "1, 0.2, 1", "-1, 0.2, -1",
        "0.3, 0, 0.3", "0.21, 0.2, 0.0125",
    })
    void deadZoneCutsAndStretches(float value, float threshold, float expected) {
        assertEquals(expected, GamepadState.deadZone(value, threshold), 1e-5f);
    }

    @ParameterizedTest(name = "threshold {0}")
    @CsvSource({"-0.1", "1", "NaN"})
    void deadZoneRefusesThresholdsOutsideItsRange(float threshold) {
        assertThrows(IllegalArgumentException.class, () -> GamepadState.deadZone(0.5f, threshold));
    }

    @Test
    void namesGoBothWays() {
        for (int button = 0; button < GamepadButton.COUNT; button++) {
            assertEquals(button, GamepadButton.fromName(GamepadButton.name(button)));
        }
        for (int axis = 0; axis < GamepadAxis.COUNT; axis++) {
            assertEquals(axis, GamepadAxis.fromName(GamepadAxis.name(axis)));
        }
        for (int type = GamepadType.UNKNOWN; type <= GamepadType.GAMECUBE; type++) {
            assertEquals(type, GamepadType.fromName(GamepadType.name(type)));
        }
        assertEquals(List.of("button26", "axis-1", "type12", -1, -1),
                List.of(GamepadButton.name(GamepadButton.COUNT), GamepadAxis.name(-1), GamepadType.name(12),
                        GamepadButton.fromName("A"), GamepadType.fromName("type12")));
    }

    /** Each change is polled before the next: a change and its undo between two polls cancel out. */
    private static void press(GamepadState pads, int button, boolean down) {
        assertTrue(DesktopGamepads.pretendButton(button, down));
        feedUntilQuiet(pads);
    }

    private static void move(GamepadState pads, int axis, int value) {
        assertTrue(DesktopGamepads.pretendAxis(axis, value));
        feedUntilQuiet(pads);
    }

    private static void feedUntilQuiet(GamepadState pads) {
        Records.drainInto(pads);
    }
}
