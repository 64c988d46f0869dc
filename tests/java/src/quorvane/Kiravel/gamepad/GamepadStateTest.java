package quorvane.Kiravel.gamepad;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.lang.management.ManagementFactory;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.MethodSource;
import org.junit.jupiter.params.provider.ValueSource;

/** GamepadState fed with what the bridge polls, and with hand-made records where the bridge cannot make them. */
class GamepadStateTest {
    private static final int VENDOR = 0x045e;
    private static final int PRODUCT = 0x028e;
    private static final int S = GamepadButton.SOUTH;
    private static final int E = GamepadButton.EAST;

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
                Arguments.of("south pressed", (Session) pads -> press(pads, S, true),
                        1L << S, new float[] {0, 0, 0, 0, 0, 0}),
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
        pads.update();
        session.play(pads);

        assertEquals(1, pads.count());
        assertEquals(0, pads.slotOf(id));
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
        pads.update();
        assertEquals(0, pads.count());
        assertEquals(-1, pads.slotOf(id));
        assertEquals(rest(), StateSnapshot.slot(pads, 0));
    }

    @Test
    void edgesFollowTheBridgeFromUpdateToUpdate() {
        assertNull(DesktopGamepads.start());
        GamepadState pads = new GamepadState();
        DesktopGamepads.pretendPlug(VENDOR, PRODUCT);
        pads.update();

        assertTrue(DesktopGamepads.pretendButton(S, true));
        pads.update();
        assertEquals(List.of(true, true, false), edges(pads, S));
        pads.update();
        assertEquals(List.of(true, false, false), edges(pads, S), "a held button is pressed only once");

        // A tap between two polls of one frame: both halves are reported, in one update.
        assertTrue(DesktopGamepads.pretendButton(S, false));
        int[] frame = new int[2 * 64 * DesktopGamepads.RECORD_INTS];
        int[] part = new int[64 * DesktopGamepads.RECORD_INTS];
        int released = DesktopGamepads.poll(part);
        System.arraycopy(part, 0, frame, 0, released * DesktopGamepads.RECORD_INTS);
        assertTrue(DesktopGamepads.pretendButton(S, true));
        assertTrue(DesktopGamepads.pretendButton(E, true));
        int pressedAgain = DesktopGamepads.poll(part);
        System.arraycopy(part, 0, frame, released * DesktopGamepads.RECORD_INTS, pressedAgain * DesktopGamepads.RECORD_INTS);
        assertTrue(DesktopGamepads.pretendButton(E, false));
        int tapEnd = DesktopGamepads.poll(part);
        System.arraycopy(part, 0, frame, (released + pressedAgain) * DesktopGamepads.RECORD_INTS,
                tapEnd * DesktopGamepads.RECORD_INTS);
        pads.update(frame, released + pressedAgain + tapEnd);
        assertEquals(List.of(true, true, true), edges(pads, S), "released and pressed again in one frame");
        assertEquals(List.of(false, true, true), edges(pads, E), "a tap in one frame");
        assertEquals(1L << S, pads.buttonsDown(0));
        assertEquals(List.of((1L << S) | (1L << E), (1L << S) | (1L << E)), List.of(pads.buttonsPressed(0), pads.buttonsReleased(0)));
    }

    /** Each case: updates of button records for slot 0, then down, pressed and released after the last. */
    static Stream<Arguments> edgeCases() {
        return Stream.of(
                Arguments.of("press", List.of(List.of(S, 1)), List.of(S), List.of(S), List.of()),
                Arguments.of("held into a second update", List.of(List.of(S, 1), List.of()), List.of(S), List.of(), List.of()),
                Arguments.of("release", List.of(List.of(S, 1), List.of(S, 0)), List.of(), List.of(), List.of(S)),
                Arguments.of("a tap inside one update", List.of(List.of(S, 1, S, 0)), List.of(), List.of(S), List.of(S)),
                Arguments.of("released and pressed again inside one update", List.of(List.of(S, 1), List.of(S, 0, S, 1)),
                        List.of(S), List.of(S), List.of(S)),
                Arguments.of("a second press record is no new press", List.of(List.of(S, 1), List.of(S, 1)),
                        List.of(S), List.of(), List.of()),
                Arguments.of("a release of a button never down", List.of(List.of(S, 0)), List.of(), List.of(), List.of()),
                Arguments.of("two buttons, one tapped", List.of(List.of(E, 1, S, 1, S, 0)), List.of(E), List.of(E, S), List.of(S)),
                Arguments.of("the highest button SDL has", List.of(List.of(25, 1)), List.of(25), List.of(25), List.of()));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("edgeCases")
    void edgesSayWhatChangedInTheLastUpdate(String label, List<List<Integer>> updates, List<Integer> down,
            List<Integer> pressed, List<Integer> released) {
        GamepadState pads = namedState();
        pads.update(added(1), 1);
        for (List<Integer> changes : updates) {
            int[] records = new int[changes.size() * 2];
            for (int i = 0; i < changes.size(); i += 2) {
                System.arraycopy(new int[] {DesktopGamepads.RECORD_BUTTON, 1, changes.get(i), changes.get(i + 1)}, 0,
                        records, i * 2, 4);
            }
            pads.update(records, changes.size() / 2);
        }
        assertEquals(List.of(bits(down), bits(pressed), bits(released)),
                List.of(pads.buttonsDown(0), pads.buttonsPressed(0), pads.buttonsReleased(0)));
        for (int button = 0; button < Long.SIZE; button++) {
            assertEquals(List.of(down.contains(button), pressed.contains(button), released.contains(button)),
                    List.of(pads.isDown(0, button), pads.wasPressed(0, button), pads.wasReleased(0, button)), "button " + button);
        }
        // apply() adds to the update in progress; the next update starts afresh.
        pads.apply(DesktopGamepads.RECORD_BUTTON, 1, GamepadButton.GUIDE, 1);
        assertTrue(pads.wasPressed(0, GamepadButton.GUIDE));
        pads.update(new int[0], 0);
        assertEquals(List.of(0L, 0L), List.of(pads.buttonsPressed(0), pads.buttonsReleased(0)));
    }

    @Test
    void slotsStayPutAndTheLowestFreeOneIsTaken() {
        GamepadState pads = namedState();
        for (int id = 11; id <= 14; id++) {
            pads.apply(DesktopGamepads.RECORD_ADDED, id, 0, GamepadType.STANDARD);
        }
        pads.apply(DesktopGamepads.RECORD_REMOVED, 12, 0, 0);
        pads.apply(DesktopGamepads.RECORD_REMOVED, 11, 0, 0);
        assertEquals(List.of(0, 0, 13, 14, 0), ids(pads, 5));
        assertEquals(List.of(false, false, true, true), List.of(pads.isConnected(0), pads.isConnected(1),
                pads.isConnected(2), pads.isConnected(3)));
        assertEquals(2, pads.count());
        pads.apply(DesktopGamepads.RECORD_ADDED, 15, 0, GamepadType.STANDARD);
        assertEquals(List.of(15, 0, 13, 14, 0), ids(pads, 5));
        pads.apply(DesktopGamepads.RECORD_ADDED, 16, 0, GamepadType.STANDARD);
        pads.apply(DesktopGamepads.RECORD_ADDED, 17, 0, GamepadType.STANDARD);
        assertEquals(List.of(15, 16, 13, 14, 17), ids(pads, 5));
        assertEquals(List.of(0, 1, 2, 3, 4, -1), List.of(pads.slotOf(15), pads.slotOf(16), pads.slotOf(13),
                pads.slotOf(14), pads.slotOf(17), pads.slotOf(12)));
        assertThrows(IndexOutOfBoundsException.class, () -> pads.id(GamepadState.MAX_CONTROLLERS));
        assertThrows(IndexOutOfBoundsException.class, () -> pads.isConnected(-1));
    }

    @Test
    void aSecondAnnouncementKeepsSlotAndInput() {
        GamepadState pads = namedState();
        pads.apply(DesktopGamepads.RECORD_ADDED, 4, 0, GamepadType.STANDARD);
        pads.apply(DesktopGamepads.RECORD_ADDED, 5, 0, GamepadType.STANDARD);
        pads.apply(DesktopGamepads.RECORD_BUTTON, 5, S, 1);
        pads.apply(DesktopGamepads.RECORD_AXIS, 5, GamepadAxis.LEFTY, -9);
        pads.apply(DesktopGamepads.RECORD_ADDED, 5, (VENDOR << 16) | PRODUCT, GamepadType.XBOX360);
        assertEquals(List.of(2, 1, 1L << S, -9, VENDOR, GamepadType.XBOX360),
                List.of(pads.count(), pads.slotOf(5), pads.buttonsDown(1), pads.rawAxis(1, GamepadAxis.LEFTY),
                        pads.vendor(1), pads.type(1)));
    }

    /** Which of three controllers with input on every axis and some buttons leaves. */
    @ParameterizedTest(name = "slot {0} leaves")
    @CsvSource({"0", "1", "2"})
    void aDepartureLeavesEveryOtherControllerIntact(int leaving) {
        GamepadState pads = threeBusyControllers();
        List<List<Object>> before = StateSnapshot.allSlots(pads);
        pads.apply(DesktopGamepads.RECORD_REMOVED, pads.id(leaving), 0, 0);
        List<List<Object>> after = StateSnapshot.allSlots(pads);
        before.set(leaving, rest());
        assertEquals(before, after);
        assertEquals(2, pads.count());
    }

    /** Records that must change nothing, applied to three controllers with input on every axis. */
    @ParameterizedTest(name = "{0}")
    @CsvSource({
        "axis number equal to the axis count,   4, 1, 6,   100",
        "axis number past the axis count,       4, 1, 11,  100",
        "negative axis number,                  4, 1, -1,  100",
        "button number 26 (one past SDL's last), 3, 1, 26,  1",
        "button number 40,                      3, 1, 40,  1",
        "button number 63 (the sign bit),       3, 1, 63,  1",
        "button number 64,                      3, 1, 64,  1",
        "negative button number,                3, 1, -1,  1",
        "button of a controller never added,    3, 99, 0,  1",
        "axis of a controller never added,      4, 99, 0,  100",
        "removal of a controller never added,   2, 99, 0,  0",
        "an unknown kind,                       99, 1, 0,  1",
        "ID 0 added,                            1, 0, 0,   1",
        "a record for ID 0,                     4, 0, 0,   100",
    })
    void recordsThatChangeNothing(String label, int kind, int id, int first, int second) {
        GamepadState pads = threeBusyControllers();
        List<List<Object>> before = StateSnapshot.allSlots(pads);
        int count = pads.count();
        pads.apply(kind, id, first, second);
        assertEquals(before, StateSnapshot.allSlots(pads));
        assertEquals(count, pads.count());
    }

    @Test
    void holdsAsManyControllersAsTheBridge() {
        GamepadState pads = namedState();
        for (int id = 1; id <= GamepadState.MAX_CONTROLLERS + 1; id++) {
            pads.apply(DesktopGamepads.RECORD_ADDED, id, 0, GamepadType.STANDARD);
        }
        assertEquals(GamepadState.MAX_CONTROLLERS, pads.count());
        int seventeenth = GamepadState.MAX_CONTROLLERS + 1;
        assertEquals(-1, pads.slotOf(seventeenth));
        List<List<Object>> before = StateSnapshot.allSlots(pads);
        pads.apply(DesktopGamepads.RECORD_BUTTON, seventeenth, S, 1);
        pads.apply(DesktopGamepads.RECORD_REMOVED, seventeenth, 0, 0);
        assertEquals(before, StateSnapshot.allSlots(pads));
        pads.clear();
        assertEquals(0, pads.count());
        assertEquals(List.of(rest(), rest()), StateSnapshot.allSlots(pads).subList(0, 2));
    }

    /** A new session's first arrival in update() frees the slots of every controller the bridge no longer knows. */
    @Test
    void aNewSessionDropsTheOldOnesControllers() {
        FakeBridge bridge = new FakeBridge(1, 2);
        GamepadState pads = new GamepadState(bridge);
        bridge.queue(added(1), added(2), new int[] {DesktopGamepads.RECORD_BUTTON, 2, S, 1});
        pads.update();
        assertEquals(List.of("pad 1", "pad 2"), List.of(pads.name(0), pads.name(1)));
        bridge.live.clear();
        bridge.live.add(3);
        bridge.queue(added(3));
        pads.update();
        assertEquals(List.of(1, 3, 0, "pad 3"), List.of(pads.count(), pads.id(0), pads.id(1), pads.name(0)));
        assertEquals(rest(), StateSnapshot.slot(pads, 1));
        assertEquals(List.of(true, true, true, false), List.of(pads.joined(0), pads.left(0), pads.left(1), pads.joined(1)));
    }

    /** Records from anywhere: no session check, no name asked, so a second controller is just a second one. */
    @Test
    void recordsAloneAskTheBridgeNothing() {
        FakeBridge bridge = new FakeBridge();
        GamepadState pads = new GamepadState(bridge);
        pads.update(added(100), 1);
        pads.update(added(101), 1);
        pads.apply(DesktopGamepads.RECORD_ADDED, 102, 0, GamepadType.PS4);
        assertEquals(List.of(3, 100, 101, 102), List.of(pads.count(), pads.id(0), pads.id(1), pads.id(2)));
        assertEquals(0, bridge.nameCalls + bridge.pollCalls, "the bridge was asked");
        assertNull(pads.name(0));
        assertTrue(pads.setName(101, "Network pad"));
        assertFalse(pads.setName(55, "nobody"));
        assertEquals(Arrays.asList(null, "Network pad", null), Arrays.asList(pads.name(0), pads.name(1), pads.name(2)));
        pads.apply(DesktopGamepads.RECORD_REMOVED, 101, 0, 0);
        assertNull(pads.name(1), "a name goes with its controller");
    }

    /** The real bridge, not started: its name() knows no controller, yet records alone keep both. */
    @Test
    void recordsAloneNeedNoRunningBridge() {
        GamepadState pads = new GamepadState();
        pads.update(added(100), 1);
        pads.update(added(101), 1);
        assertEquals(List.of(2, 100, 101), List.of(pads.count(), pads.id(0), pads.id(1)));
    }

    /** More records queued than one poll takes: update() polls until the bridge's queue is empty. */
    @Test
    void updateDrainsAQueueLongerThanOnePoll() {
        FakeBridge bridge = new FakeBridge(7);
        GamepadState pads = new GamepadState(bridge);
        List<int[]> records = new ArrayList<>(List.of(added(7)));
        for (int value = 1; value <= 150; value++) {
            records.add(new int[] {DesktopGamepads.RECORD_AXIS, 7, GamepadAxis.LEFTX, value});
        }
        records.add(new int[] {DesktopGamepads.RECORD_BUTTON, 7, E, 1});
        bridge.queue(records.toArray(new int[0][]));
        pads.update();
        pads.update();
        assertEquals(List.of(150, true), List.of(pads.rawAxis(0, GamepadAxis.LEFTX), pads.isDown(0, E)));
        assertEquals(0, bridge.queued(), "records left in the bridge's queue");
        assertEquals(List.of(false, false), List.of(pads.wasPressed(0, E), pads.joined(0)),
                "everything came in the first update");
    }

    /**
     * clear() frees the connected slots only, at once, and they read as left through the next
     * update too: a game that reads left() after each update sees those players go.
     */
    @Test
    void clearFreesItsSlotsAndTheNextUpdateStillShowsThemLeft() {
        GamepadState pads = new GamepadState();
        for (int id = 1; id <= 3; id++) {
            pads.apply(DesktopGamepads.RECORD_ADDED, id, 0, GamepadType.STANDARD);
        }
        pads.apply(DesktopGamepads.RECORD_REMOVED, 2, 0, 0);
        pads.update(new int[0], 0);
        pads.clear();
        assertEquals(List.of(0, 0b101, false), List.of(pads.count(), pads.slotsLeft(), pads.isConnected(0)), "at once");
        pads.update(added(9), 1);
        assertEquals(List.of(1, 0b101, 0b1, 0, true, true), List.of(pads.count(), pads.slotsLeft(), pads.slotsJoined(),
                pads.slotOf(9), pads.left(0), pads.left(2)), "the update after the clear");
        pads.update(new int[0], 0);
        assertEquals(List.of(1, 0, 0), List.of(pads.count(), pads.slotsLeft(), pads.slotsJoined()), "the one after that");
    }

    /** Held controllers are asked about only when one arrives: a frame with a controller connected allocates nothing. */
    @Test
    void framesAskTheBridgeNothingOnceControllersHaveArrived() {
        assertNull(DesktopGamepads.start());
        GamepadState pads = new GamepadState();
        DesktopGamepads.pretendPlug(VENDOR, PRODUCT);
        DesktopGamepads.pretendPlug(0x054c, 0x09cc);
        pads.update();
        assertEquals(2, pads.count());
        assertTrue(DesktopGamepads.pretendButton(S, true));
        com.sun.management.ThreadMXBean threads = (com.sun.management.ThreadMXBean) ManagementFactory.getThreadMXBean();
        long thread = Thread.currentThread().getId();
        long[] bytes = new long[2];
        for (int round = 0; round < 2; round++) { // the first round warms up
            long before = threads.getThreadAllocatedBytes(thread);
            for (int frame = 0; frame < 20_000; frame++) {
                pads.update();
            }
            bytes[round] = threads.getThreadAllocatedBytes(thread) - before;
        }
        assertTrue(pads.isDown(1, S));
        // One name() string a frame would be well over 20,000 * 16 bytes; a few stray bytes are the JVM's own.
        assertTrue(bytes[1] < 20_000, bytes[1] + " bytes allocated over 20,000 frames");
    }

    @Test
    void aStopAndStartLeavesNothingOfTheOldSession() {
        assertNull(DesktopGamepads.start());
        GamepadState pads = new GamepadState();
        int first = DesktopGamepads.pretendPlug(VENDOR, PRODUCT);
        int second = DesktopGamepads.pretendPlug(0x054c, 0x09cc);
        pads.update();
        press(pads, S, true);
        assertEquals(List.of(first, second, 1L << S), List.of(pads.id(0), pads.id(1), pads.buttonsDown(1)));

        DesktopGamepads.stop();
        assertNull(DesktopGamepads.start());
        int third = DesktopGamepads.pretendPlug(0x054c, 0x09cc);
        pads.update();
        assertEquals(List.of(1, third, "Pretend controller", GamepadType.PS4), List.of(pads.count(), pads.id(0), pads.name(0),
                pads.type(0)));
        assertEquals(rest(), StateSnapshot.slot(pads, 1));
    }

    /**
     * Updates of records, each a list of {kind, id, first, second}; then for controller 1 (slot 0)
     * and controller 2 (slot 1) after the last update: down, pressed and released bits, LEFTX.
     * Controller 2 is connected before the first update of each case.
     */
    static Stream<Arguments> arrivals() {
        int[] add1 = {1, 1, 0, GamepadType.XBOX360};
        return Stream.of(
                Arguments.of("held at arrival: down, no edge, the axis at its value",
                        List.of(List.of(add1, button(1, S, 1), axis(1, GamepadAxis.LEFTX, 20000), axis(1, GamepadAxis.LEFT_TRIGGER, 32767))),
                        List.of(1L << S, 0L, 0L, 20000), List.of(0L, 0L, 0L, 0)),
                Arguments.of("held at arrival, then released in a later update",
                        List.of(List.of(add1, button(1, S, 1)), List.of(button(1, S, 0))),
                        List.of(0L, 0L, 1L << S, 0), List.of(0L, 0L, 0L, 0)),
                Arguments.of("held at arrival, a later update sees no press",
                        List.of(List.of(add1, button(1, S, 1)), List.of()),
                        List.of(1L << S, 0L, 0L, 0), List.of(0L, 0L, 0L, 0)),
                Arguments.of("pressed in the update after arrival is a press",
                        List.of(List.of(add1), List.of(button(1, S, 1))),
                        List.of(1L << S, 1L << S, 0L, 0), List.of(0L, 0L, 0L, 0)),
                Arguments.of("held at arrival and let go in the same update: no edges at all",
                        List.of(List.of(add1, button(1, S, 1), button(1, S, 0))),
                        List.of(0L, 0L, 0L, 0), List.of(0L, 0L, 0L, 0)),
                Arguments.of("a controller already there presses in the update another arrives in",
                        List.of(List.of(add1, button(1, S, 1), button(2, E, 1))),
                        List.of(1L << S, 0L, 0L, 0), List.of(1L << E, 1L << E, 0L, 0)),
                Arguments.of("a second announcement is no arrival: its presses are presses",
                        List.of(List.of(add1), List.of(add1, button(1, S, 1))),
                        List.of(1L << S, 1L << S, 0L, 0), List.of(0L, 0L, 0L, 0)));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("arrivals")
    void aControllerShowsItsStateFromTheUpdateItArrivesIn(String label, List<List<int[]>> updates, List<Object> first,
            List<Object> second) {
        GamepadState pads = new GamepadState();
        pads.update(added(2), 1);
        for (List<int[]> update : updates) {
            int[] records = new int[update.size() * DesktopGamepads.RECORD_INTS];
            for (int i = 0; i < update.size(); i++) {
                System.arraycopy(update.get(i), 0, records, i * DesktopGamepads.RECORD_INTS, DesktopGamepads.RECORD_INTS);
            }
            pads.update(records, update.size());
        }
        // Controller 2 came first, into slot 0; controller 1 takes slot 1.
        int one = pads.slotOf(1);
        int two = pads.slotOf(2);
        assertEquals(List.of(first, second), List.of(
                List.of(pads.buttonsDown(one), pads.buttonsPressed(one), pads.buttonsReleased(one), pads.rawAxis(one, GamepadAxis.LEFTX)),
                List.of(pads.buttonsDown(two), pads.buttonsPressed(two), pads.buttonsReleased(two), pads.rawAxis(two, GamepadAxis.LEFTX))));
    }

    /**
     * One update of records for controllers 1 to 3, applied to a state holding controllers 1 and 2
     * in slots 0 and 1; then the joined and left bits, and which slots are connected, as bits.
     */
    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = ';', value = {
        "nothing happens;                        ;                0;  0;  3",
        "a third joins;                          1 3;             4;  0;  7",
        "the first leaves;                       2 1;             0;  1;  2",
        "the first leaves, a third takes its slot; 2 1 1 3;        1;  1;  3",
        "a third joins and leaves at once;       1 3 2 3;         4;  4;  3",
        "both leave;                             2 1 2 2;         0;  3;  0",
        "a removal of one never added;           2 9;             0;  0;  3",
        "a second announcement;                  1 2;             0;  0;  3",
    })
    void joinedAndLeftAreThisUpdatesArrivalsAndDepartures(String label, String changes, int joined, int left,
            int connected) {
        GamepadState pads = new GamepadState();
        pads.update(new int[] {1, 1, 0, 1, 1, 2, 0, 1}, 2);
        assertEquals(List.of(0b11, 0), List.of(pads.slotsJoined(), pads.slotsLeft()));
        List<Integer> words = new ArrayList<>();
        for (String word : (changes == null ? "" : changes).trim().split(" +")) {
            if (!word.isEmpty()) {
                words.add(Integer.parseInt(word));
            }
        }
        int[] records = new int[words.size() * 2];
        for (int i = 0; i < words.size(); i += 2) {
            System.arraycopy(new int[] {words.get(i), words.get(i + 1), 0, GamepadType.STANDARD}, 0, records, i * 2, 4);
        }
        pads.update(records, words.size() / 2);
        int connectedBits = 0;
        for (int slot = 0; slot < GamepadState.MAX_CONTROLLERS; slot++) {
            connectedBits |= pads.isConnected(slot) ? 1 << slot : 0;
            assertEquals(List.of((joined >> slot & 1) != 0, (left >> slot & 1) != 0), List.of(pads.joined(slot), pads.left(slot)),
                    "slot " + slot);
        }
        assertEquals(List.of(joined, left, connected), List.of(pads.slotsJoined(), pads.slotsLeft(), connectedBits));
        pads.update(new int[0], 0);
        assertEquals(List.of(0, 0), List.of(pads.slotsJoined(), pads.slotsLeft()), "edges last one update");
        assertThrows(IndexOutOfBoundsException.class, () -> pads.joined(GamepadState.MAX_CONTROLLERS));
    }

    /** x and y in, with a threshold: x and y out. */
    @ParameterizedTest(name = "({0}, {1}) with {2} -> ({3}, {4})")
    @CsvSource({
        "0, 0, 0.2, 0, 0",
        "0.1, 0.1, 0.2, 0, 0",
        "0.15, -0.15, 0.2, 0.0107233, -0.0107233",
        "0.2, 0, 0.2, 0, 0",
        "0.6, 0, 0.2, 0.5, 0",
        "0, -0.6, 0.2, 0, -0.5",
        "0.36, 0.48, 0.2, 0.3, 0.4",
        "1, 0, 0.2, 1, 0",
        "-1, -1, 0.2, -0.7071068, -0.7071068",
        "0.3, 0.4, 0, 0.3, 0.4",
    })
    void radialDeadZoneTakesBothAxesTogether(float x, float y, float threshold, float wantX, float wantY) {
        assertEquals(wantX, GamepadState.radialDeadZone(x, y, threshold), 1e-5f);
        assertEquals(wantY, GamepadState.radialDeadZone(y, x, threshold), 1e-5f);
    }

    @Test
    void radialAxisPairsEachStickAxisWithItsOwnStick() {
        GamepadState pads = new GamepadState();
        pads.update(added(1), 1);
        int[][] moves = {
            {GamepadAxis.LEFTX, 0}, {GamepadAxis.LEFTY, 32767}, {GamepadAxis.RIGHTX, -32768}, {GamepadAxis.RIGHTY, 0},
            {GamepadAxis.LEFT_TRIGGER, 32767}, {GamepadAxis.RIGHT_TRIGGER, 32767},
        };
        for (int[] move : moves) {
            pads.apply(DesktopGamepads.RECORD_AXIS, 1, move[0], move[1]);
        }
        assertEquals(List.of(0f, 1f, -1f, 0f), List.of(pads.radialAxis(0, GamepadAxis.LEFTX, 0.2f),
                pads.radialAxis(0, GamepadAxis.LEFTY, 0.2f), pads.radialAxis(0, GamepadAxis.RIGHTX, 0.2f),
                pads.radialAxis(0, GamepadAxis.RIGHTY, 0.2f)));
        assertThrows(IndexOutOfBoundsException.class, () -> pads.radialAxis(0, GamepadAxis.LEFT_TRIGGER, 0.2f));
        assertThrows(IllegalArgumentException.class, () -> GamepadState.radialDeadZone(0.5f, 0f, 1f));
        assertThrows(IllegalArgumentException.class, () -> pads.radialAxis(0, GamepadAxis.LEFTX, Float.NaN));
    }

    /** Raw value to the float it must read as, exactly: "a/b" for a quotient. */
    @ParameterizedTest(name = "{0} {1} -> {2}")
    @CsvSource({
        "LEFTX, 32767, 1", "LEFTX, -32768, -1", "LEFTX, -32767, -1", "LEFTX, 0, 0", "LEFTY, 1, 1/32767",
        "RIGHTX, -16384, -16384/32767", "RIGHTY, 16384, 16384/32767", "RIGHTY, -32768, -1",
        "LEFT_TRIGGER, 32767, 1", "LEFT_TRIGGER, 0, 0", "RIGHT_TRIGGER, 16384, 16384/32767", "RIGHT_TRIGGER, -5, 0",
    })
    void axesScaleToTheirRangeExactly(String axisName, int raw, String scaled) throws ReflectiveOperationException {
        int axis = GamepadAxis.class.getField(axisName).getInt(null);
        GamepadState pads = namedState();
        pads.apply(DesktopGamepads.RECORD_ADDED, 1, 0, GamepadType.STANDARD);
        pads.apply(DesktopGamepads.RECORD_AXIS, 1, axis, raw);
        String[] parts = scaled.split("/");
        float expected = parts.length == 2 ? Integer.parseInt(parts[0]) / (float) Integer.parseInt(parts[1])
                : Float.parseFloat(scaled);
        assertEquals(raw, pads.rawAxis(0, axis));
        assertEquals(expected, pads.axis(0, axis), 0f);
        assertThrows(IndexOutOfBoundsException.class, () -> pads.rawAxis(0, GamepadAxis.COUNT));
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

    /** Counts that the array cannot hold, a count whose four ints wrap round past 2^31 among them. */
    @ParameterizedTest(name = "count {0}")
    @ValueSource(ints = {2, -1, 0x40000001, 0x7FFFFFFF, Integer.MIN_VALUE})
    void anArrayShorterThanItsCountIsRefused(int count) {
        GamepadState pads = namedState();
        assertThrows(IndexOutOfBoundsException.class, () -> pads.update(added(1), count));
        assertEquals(0, pads.count());
    }

    /** A state fed by records alone. */
    private static GamepadState namedState() {
        return new GamepadState();
    }

    /**
     * A bridge in Java: poll hands out queued records as the native does, at most as many as the
     * array holds; name knows the IDs in {@code live}. It counts the calls.
     */
    static final class FakeBridge implements GamepadState.Bridge {
        final Set<Integer> live = new HashSet<>();
        private final ArrayDeque<int[]> queue = new ArrayDeque<>();
        int nameCalls;
        int pollCalls;

        FakeBridge(Integer... live) {
            this.live.addAll(List.of(live));
        }

        void queue(int[]... records) {
            queue.addAll(List.of(records));
        }

        int queued() {
            return queue.size();
        }

        @Override
        public int poll(int[] out) {
            pollCalls++;
            int n = 0;
            while (!queue.isEmpty() && (n + 1) * DesktopGamepads.RECORD_INTS <= out.length) {
                System.arraycopy(queue.removeFirst(), 0, out, n++ * DesktopGamepads.RECORD_INTS, DesktopGamepads.RECORD_INTS);
            }
            return n;
        }

        @Override
        public String name(int id) {
            nameCalls++;
            return live.contains(id) ? "pad " + id : null;
        }
    }

    private static int[] button(int id, int button, int down) {
        return new int[] {DesktopGamepads.RECORD_BUTTON, id, button, down};
    }

    private static int[] axis(int id, int axis, int value) {
        return new int[] {DesktopGamepads.RECORD_AXIS, id, axis, value};
    }

    private static int[] added(int id) {
        return new int[] {DesktopGamepads.RECORD_ADDED, id, (VENDOR << 16) | PRODUCT, GamepadType.XBOX360};
    }

    /**
     * Controllers 1, 2 and 3 in slots 0 to 2, each with a different position on every axis and
     * a different set of buttons down; slot 1 has axis 0 away from rest, so a write past slot
     * 0's last axis shows.
     */
    private static GamepadState threeBusyControllers() {
        GamepadState pads = namedState();
        for (int id = 1; id <= 3; id++) {
            pads.apply(DesktopGamepads.RECORD_ADDED, id, ((VENDOR + id) << 16) | (PRODUCT + id), id);
            for (int axis = 0; axis < GamepadAxis.COUNT; axis++) {
                pads.apply(DesktopGamepads.RECORD_AXIS, id, axis, id * 1000 + axis + 1);
            }
            pads.apply(DesktopGamepads.RECORD_BUTTON, id, id, 1);
            pads.apply(DesktopGamepads.RECORD_BUTTON, id, 20 + id, 1);
        }
        pads.apply(DesktopGamepads.RECORD_BUTTON, 2, 21, 0);
        return pads;
    }

    /** What a free slot reads as. */
    private static List<Object> rest() {
        List<Object> values = new ArrayList<>(List.of(0, "null", 0, 0, GamepadType.UNKNOWN, 0L, 0L, 0L, false));
        values.addAll(Arrays.asList(0, 0, 0, 0, 0, 0));
        return values;
    }

    private static List<Integer> ids(GamepadState pads, int slots) {
        List<Integer> ids = new ArrayList<>();
        for (int slot = 0; slot < slots; slot++) {
            ids.add(pads.id(slot));
        }
        return ids;
    }

    /** Down, pressed and released for slot 0. */
    private static List<Boolean> edges(GamepadState pads, int button) {
        return List.of(pads.isDown(0, button), pads.wasPressed(0, button), pads.wasReleased(0, button));
    }

    private static long bits(List<Integer> buttons) {
        long bits = 0;
        for (int button : buttons) {
            bits |= 1L << button;
        }
        return bits;
    }

    /** Each change is polled in an update of its own: a change and its undo between two polls cancel out. */
    private static void press(GamepadState pads, int button, boolean down) {
        assertTrue(DesktopGamepads.pretendButton(button, down));
        pads.update();
        assertFalse(pads.count() == 0);
    }

    private static void move(GamepadState pads, int axis, int value) {
        assertTrue(DesktopGamepads.pretendAxis(axis, value));
        pads.update();
    }
}
