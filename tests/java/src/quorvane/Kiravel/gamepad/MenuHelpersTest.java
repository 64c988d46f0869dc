package quorvane.Kiravel.gamepad;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import java.util.List;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/**
 * The menu helpers fed scripted frames of records (see MenuScript): which frames step or fire.
 * Time is the script's, one unit a frame unless a frame names its own, so nothing here reads a
 * clock.
 */
class MenuHelpersTest {
    private static final long DELAY = 3;
    private static final long INTERVAL = 2;

    /** One word per frame: the direction slot 0 stepped in, by its first letter, or "." for none. */
    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = ';', value = {
        "a press steps at once, again after the delay, then at every interval; join | +up | | | | | | | -up | ; . U . . U . U . . .",
        "a tap within one update steps once; join | +up -up | | | | ; . U . . . .",
        "the stick engages past the upper threshold and lets go only below the lower one;"
                + " join | y=-0.45 | y=-0.55 | y=-0.35 | y=-0.55 | y=-0.25 | y=-0.55 ; . . U . . . U",
        "a stick held repeats as the d-pad does; join | x=0.9 | | | | ; . R . . R .",
        "a stick swept round from right to up stays right until right falls below the lower threshold;"
                + " join | x=0.6 | x=0.45 y=-0.55 | x=0.35 y=-0.9 | x=0.2 y=-0.95 ; . R . . U",
        "on a diagonal past the threshold the axis pushed further wins, the vertical one on a tie;"
                + " join | x=0.7 y=0.6 | x=0 y=0 | x=0.6 y=0.7 | x=0 y=0 | x=-0.6 y=-0.6 ; . R . D . U",
        "a stick pushed as the controller arrives steps only once pushed again; join y=-1 | | | | | y=0 | y=-1 ; . . . . . . U",
        "a d-pad button held as the controller arrives steps only once pressed again; join +down | | | | -down | +down ; . . . . . D",
        "the d-pad wins over the stick, the button pressed last of two; join | x=0.9 | +up | +down | | | | -down -up | ; . R U D . . D . .",
        "after a stall the steps come one per update; join | +up | @100 | @101 | @102 ; . U U . U",
        "a clock that wraps round past the largest long; @9223372036854775805 join | +up | | | ; . U . . U",
        "another controller taking the slot with the stick pushed does not inherit the repeat;"
                + " join | x=0.9 | leave 3:join 3:x=0.9 | | | ; . R . . . .",
        "a controller leaving ends its steps; join | +up | leave | | | ; . U . . . .",
    })
    void navigationStepsWhenADirectionIsPushedAndWhileItIsHeld(String label, String script, String steps) {
        GamepadState pads = new GamepadState();
        MenuNavigation menu = new MenuNavigation(pads, PadStick.LEFT, DELAY, INTERVAL);
        assertEquals(steps, MenuScript.play(pads, script, now -> {
            menu.update(now);
            return letter(menu.step(0));
        }));
    }

    @Test
    void navigationWithoutAStickIgnoresIt() {
        GamepadState pads = new GamepadState();
        MenuNavigation menu = new MenuNavigation(pads, null, DELAY, INTERVAL);
        assertEquals(". . L . . L", MenuScript.play(pads, "join | x=0.9 y=0.9 | +left | | | ", now -> {
            menu.update(now);
            return letter(menu.step(0));
        }));
    }

    /** Slots 0 and 1 step on their own; stepAny gives the lowest slot's step. */
    @Test
    void eachSlotStepsOnItsOwnAndAnyGivesTheLowest() {
        GamepadState pads = new GamepadState();
        MenuNavigation menu = new MenuNavigation(pads, PadStick.LEFT, DELAY, INTERVAL);
        assertEquals("../. UD/U .L/L ../. ../. .L/L",
                MenuScript.play(pads, "join 2:join | +up 2:+down | -up 2:-down 2:+left | | | ", now -> {
                    menu.update(now);
                    return letter(menu.step(0)) + letter(menu.step(1)) + "/" + letter(menu.stepAny());
                }));
    }

    /** One word per frame: "F" when slot 0's south button fired, "." otherwise. */
    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = ';', value = {
        "a press fires at once, again after the delay, then at every interval; 3; 2; join | +a | | | | | | -a | ; . F . . F . F . .",
        "a tap within one update fires once; 3; 2; join | +a -a | | | ; . F . . .",
        "held as the controller arrives it fires only once pressed again; 3; 2; join +a | | | | -a | +a ; . . . . . F",
        "let go and pressed again within one update it fires again and starts over; 3; 2; join | +a | -a +a | | | ; . F F . . F",
        "another controller taking the slot with the button held does not inherit the repeat; 3; 2; join | +a | leave 3:join 3:+a | | | ; . F . . . .",
        "no first delay: the first repeat comes in the next update; 0; 1; join | +a | | ; . F F F",
        "a long interval; 1; 10; join | +a | | | | ; . F F . . .",
    })
    void aHeldButtonRepeats(String label, long delay, long interval, String script, String fired) {
        GamepadState pads = new GamepadState();
        ButtonRepeat repeat = new ButtonRepeat(pads, PadButton.SOUTH, delay, interval);
        assertEquals(fired, MenuScript.play(pads, script, now -> {
            repeat.update(now);
            return repeat.fired(0) ? "F" : ".";
        }));
    }

    @Test
    void aButtonRepeatsInEverySlotAtOnce() {
        GamepadState pads = new GamepadState();
        ButtonRepeat repeat = new ButtonRepeat(pads, PadButton.SOUTH, DELAY, INTERVAL);
        assertEquals("0 3* 0 0 2* 0", MenuScript.play(pads, "join 2:join | +a 2:+a | -a | | | ", now -> {
            repeat.update(now);
            return repeat.slotsFired() + (repeat.firedAny() ? "*" : "");
        }));
    }

    /** The stick alone, frame by frame: the direction it holds in slot 0. */
    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = ';', value = {
        "held from past the upper threshold down to the lower one; join | x=0.55 | x=0.31 | x=0.29 | x=0.45 ; . R R . .",
        "each direction; join | x=-0.8 | x=0 y=0.8 | y=-0.8 | y=0 x=0.8 ; . L D U R",
        "straight from one direction to the opposite; join | x=0.8 | x=-0.8 ; . R L",
        "a controller leaving reads as none; join | y=0.8 | leave ; . D .",
    })
    void aStickReadsAsADpadWithHysteresis(String label, String script, String directions) {
        GamepadState pads = new GamepadState();
        StickAsDpad stick = new StickAsDpad(pads, PadStick.LEFT, 0.5f, 0.3f);
        assertEquals(directions, MenuScript.play(pads, script, now -> {
            stick.update();
            return letter(stick.direction(0));
        }));
    }

    @Test
    void theRightStickIsReadFromItsOwnAxes() {
        GamepadState pads = new GamepadState();
        StickAsDpad stick = new StickAsDpad(pads, PadStick.RIGHT, 0.5f, 0.3f);
        pads.update(new int[] {1, 1, 0, 2, 4, 1, GamepadAxis.LEFTX, 32767, 4, 1, GamepadAxis.RIGHTY, -32768}, 3);
        stick.update();
        assertEquals(MenuDirection.UP, stick.direction(0));
    }

    @ParameterizedTest(name = "engage {0}, release {1}")
    @CsvSource({"0.5, 0.5", "0.3, 0.5", "0, 0", "1, 0.5", "0.5, -0.1", "NaN, 0.2", "0.5, NaN"})
    void thresholdsOutOfOrderOrRangeAreRefused(float engage, float release) {
        assertThrows(IllegalArgumentException.class, () -> new StickAsDpad(new GamepadState(), PadStick.LEFT, engage, release));
        assertThrows(IllegalArgumentException.class,
                () -> new MenuNavigation(new GamepadState(), PadStick.LEFT, engage, release, DELAY, INTERVAL));
    }

    @ParameterizedTest(name = "delay {0}, interval {1}")
    @CsvSource({"-1, 2", "3, 0", "3, -5"})
    void repeatTimesOutOfRangeAreRefused(long delay, long interval) {
        assertThrows(IllegalArgumentException.class, () -> new ButtonRepeat(new GamepadState(), PadButton.SOUTH, delay, interval));
        assertThrows(IllegalArgumentException.class, () -> new MenuNavigation(new GamepadState(), null, delay, interval));
    }

    /** Controllers 1 to 3 in slots 0 to 2; "press to join" asks who pressed south in this update. */
    @Test
    void anyPadSaysWhichSlotsPressed() {
        GamepadState pads = new GamepadState();
        pads.update(new int[] {1, 1, 0, 2, 1, 2, 0, 2, 1, 3, 0, 2, 3, 3, 0, 1}, 4); // 3 arrives with south held
        assertEquals(List.of(-1, 0, 2), List.of(AnyPad.pressed(pads, PadButton.SOUTH), AnyPad.slotsPressed(pads, PadButton.SOUTH),
                AnyPad.down(pads, PadButton.SOUTH)));
        pads.update(new int[] {3, 3, 0, 0, 3, 3, 0, 1, 3, 2, 0, 1, 3, 1, 1, 1}, 4);
        assertEquals(List.of(1, 0b110, 1, -1, 0b1), List.of(AnyPad.pressed(pads, PadButton.SOUTH),
                AnyPad.slotsPressed(pads, PadButton.SOUTH), AnyPad.down(pads, PadButton.SOUTH),
                AnyPad.pressed(pads, PadButton.START), AnyPad.slotsPressed(pads, PadButton.EAST)));
        pads.update(new int[0], 0);
        assertEquals(List.of(-1, 0, 1), List.of(AnyPad.pressed(pads, PadButton.SOUTH), AnyPad.slotsPressed(pads, PadButton.SOUTH),
                AnyPad.down(pads, PadButton.SOUTH)));
    }

    private static String letter(MenuDirection direction) {
        return direction == MenuDirection.NONE ? "." : direction.name().substring(0, 1);
    }
}
