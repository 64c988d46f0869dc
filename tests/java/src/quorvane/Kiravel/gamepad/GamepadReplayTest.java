package quorvane.Kiravel.gamepad;

import quorvane.Kiravel.gamepad.internal.loader.NativeLoader;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.io.StringReader;
import java.io.StringWriter;
import java.io.Writer;
import java.nio.file.Path;
import java.time.Instant;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.function.Consumer;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.MethodSource;

/** Recordings of what a GamepadState was fed, and their replay into another state. */
class GamepadReplayTest {
    private static final int S = GamepadButton.SOUTH;
    private static final int E = GamepadButton.EAST;
    static final Instant BEGAN = Instant.parse("2026-12-31T23:07:40.123Z");
    static final String HEAD = GamepadRecorder.HEADER + "\nbegan " + BEGAN + "\n";

    /**
     * A state that polls a bridge, through arrivals with names, held buttons, idle updates, a
     * stopped session whose controllers the next arrival drops, records fed between updates, a
     * name given by hand and a clear between two updates: replayed, the new state reads after
     * each update as the recorded one did when the game read it, right after that update.
     */
    @Test
    void aReplayReadsAsTheRecordedStateAfterEveryUpdate() throws IOException {
        GamepadStateTest.FakeBridge bridge = new GamepadStateTest.FakeBridge(5, 6);
        GamepadState pads = new GamepadState(bridge);
        StringWriter file = new StringWriter();
        GamepadRecorder recorder = new GamepadRecorder(file);
        pads.recordTo(recorder);
        pads.apply(DesktopGamepads.RECORD_ADDED, 4, 0x12345678, GamepadType.PS5); // before the first update
        List<List<Object>> recorded = new ArrayList<>();
        List<int[][]> updates = List.of(
                new int[][] {{1, 5, 0x045e028e, 2}, {3, 5, S, 1}, {4, 5, 0, -32768}},
                new int[][] {},
                new int[][] {},
                new int[][] {{3, 5, S, 0}, {1, 6, 0x80001234, 6}, {3, 6, 15, 1}, {3, 6, 15, 0}},
                new int[][] {},
                new int[][] {{2, 5, 0, 0}, {4, 6, 5, 32767}});
        for (int[][] update : updates) {
            bridge.queue(update);
            pads.update();
            recorded.add(StateSnapshot.of(pads));
        }
        pads.apply(DesktopGamepads.RECORD_BUTTON, 6, 20, 1); // between updates: part of the last one
        assertTrue(pads.setName(6, "Caf\u00e9 \\ pad"));
        recorded.set(recorded.size() - 1, StateSnapshot.of(pads));
        bridge.live.clear(); // a new session: 6 is gone without a removed record
        bridge.live.add(8);
        bridge.queue(new int[] {1, 8, 0, 1});
        pads.update();
        recorded.add(StateSnapshot.of(pads));
        pads.update(new int[0], 0);
        recorded.add(StateSnapshot.of(pads));
        pads.clear(); // after the game read that update: the next one shows it
        pads.update(new int[0], 0);
        recorded.add(StateSnapshot.of(pads));
        pads.update(new int[0], 0);
        recorded.add(StateSnapshot.of(pads));
        pads.recordTo(null);
        pads.update(new int[] {1, 9, 0, 1}, 1); // no longer recorded
        recorder.close();

        assertEquals(recorded, StateSnapshot.replayed(file.toString()));
        assertTrue(file.toString().contains("\nname 5 pad 5\n"), "the bridge's name is recorded");
        assertEquals(List.of(1, 1, 0), List.of(recorded.get(7).get(1), recorded.get(8).get(3), recorded.get(9).get(3)),
                "live: a pad before the clear, its slot left in the next update only");
    }

    /** What a game does before it starts recording, with the controllers it leaves connected. */
    static Stream<Arguments> gamesUnderWay() {
        Consumer<GamepadState> twoPadsBusy = pads -> {
            pads.update(new int[] {1, 5, 0x045e028e, GamepadType.XBOX360, 1, 6, 0x054c09cc, GamepadType.PS4,
                1, 7, 0x057e2009, GamepadType.NINTENDO_SWITCH_PRO}, 3);
            pads.setName(5, "Caf\u00e9 pad");
            pads.setName(7, "Pro");
            pads.update(new int[] {2, 6, 0, 0, 3, 5, S, 1, 3, 7, GamepadButton.DPAD_UP, 1, 4, 5, GamepadAxis.LEFTX, -32768,
                4, 7, GamepadAxis.RIGHT_TRIGGER, 32767}, 5);
        };
        return Stream.of(
                Arguments.of("two pads, a free slot between them, buttons held and axes away from rest", twoPadsBusy),
                Arguments.of("attached in the update its pad arrived in, with a button held",
                        (Consumer<GamepadState>) pads -> pads.update(new int[] {1, 5, 0, 1, 3, 5, S, 1}, 2)),
                Arguments.of("attached after a clear and before the update that shows it",
                        (Consumer<GamepadState>) pads -> {
                            twoPadsBusy.accept(pads);
                            pads.clear();
                        }),
                Arguments.of("a clear, then a pad that arrived before the next update",
                        (Consumer<GamepadState>) pads -> {
                            twoPadsBusy.accept(pads);
                            pads.clear();
                            pads.apply(DesktopGamepads.RECORD_ADDED, 9, 0, GamepadType.PS5);
                            pads.apply(DesktopGamepads.RECORD_AXIS, 9, GamepadAxis.LEFTY, 100);
                        }),
                Arguments.of("nothing connected", (Consumer<GamepadState>) pads -> { }));
    }

    /**
     * A recording attached in the middle of a game: from its first update, the replay reads as
     * the live state does (slots, names, types, what is held, who left), and what the game does
     * next (a held button let go, a pad leaving) plays out the same.
     */
    @ParameterizedTest(name = "{0}")
    @MethodSource("gamesUnderWay")
    void aRecordingAttachedMidGameReplaysFromItsFirstUpdate(String label, Consumer<GamepadState> before) throws IOException {
        GamepadState pads = new GamepadState();
        before.accept(pads);
        StringWriter file = new StringWriter();
        GamepadRecorder recorder = new GamepadRecorder(file);
        pads.recordTo(recorder);
        pads.recordTo(recorder); // again: nothing twice
        List<List<Object>> live = new ArrayList<>();
        for (int[] update : List.of(
                new int[] {3, 5, S, 0, 3, 5, E, 1, 4, 5, GamepadAxis.LEFTX, 100, 3, 7, GamepadButton.DPAD_UP, 0},
                new int[] {},
                new int[] {2, 7, 0, 0, 1, 10, 0, 1},
                new int[] {2, 5, 0, 0, 2, 9, 0, 0})) {
            pads.update(update, update.length / DesktopGamepads.RECORD_INTS);
            live.add(StateSnapshot.of(pads));
        }
        recorder.close();
        assertEquals(live, StateSnapshot.replayed(file.toString()), file.toString());
    }

    /**
     * The pretend pad plugged, south held and the stick pushed left, and only then a recording
     * started: its replay has the pad, named, with south down and the stick left from its first
     * update, and the release and the unplug that follow play out as they did live.
     */
    @Test
    void aRecordingStartedWhileAPadIsHeldReplaysThePad() throws IOException {
        assertNull(DesktopGamepads.start());
        try {
            GamepadState pads = new GamepadState();
            int id = DesktopGamepads.pretendPlug(0x045e, 0x028e);
            assertTrue(DesktopGamepads.pretendButton(S, true) && DesktopGamepads.pretendAxis(GamepadAxis.LEFTX, -32768));
            for (int round = 0; round < 20 && pads.rawAxis(0, GamepadAxis.LEFTX) == 0; round++) {
                pads.update();
            }
            assertEquals(List.of(id, true, -32768), List.of(pads.id(0), pads.isDown(0, S), pads.rawAxis(0, GamepadAxis.LEFTX)),
                    "the pad held after 20 updates");
            StringWriter file = new StringWriter();
            GamepadRecorder recorder = new GamepadRecorder(file);
            pads.recordTo(recorder);
            List<List<Object>> live = new ArrayList<>();
            pads.update();
            live.add(StateSnapshot.of(pads));
            DesktopGamepads.pretendButton(S, false);
            for (int round = 0; round < 20 && pads.isDown(0, S); round++) {
                pads.update();
                live.add(StateSnapshot.of(pads));
            }
            DesktopGamepads.pretendUnplug();
            for (int round = 0; round < 20 && pads.count() > 0; round++) {
                pads.update();
                live.add(StateSnapshot.of(pads));
            }
            recorder.close();
            assertEquals(List.of(false, 0), List.of(pads.isDown(0, S), pads.count()), "released, then gone, within 20 updates");
            assertEquals(live, StateSnapshot.replayed(file.toString()));
            GamepadState first = new GamepadState();
            try (GamepadReplay replay = new GamepadReplay(new StringReader(file.toString()))) {
                assertTrue(replay.next(first));
            }
            assertEquals(List.of(id, "Pretend controller", true, -32768),
                    List.of(first.id(0), first.name(0), first.isDown(0, S), first.rawAxis(0, GamepadAxis.LEFTX)),
                    "the first replayed update");
        } finally {
            DesktopGamepads.stop();
        }
    }

    /** The lines of the format as documented, from a state fed records alone, on a clock of the test's own. */
    @Test
    void theFormatIsLinesOfTimedFramesRecordsNamesAndIdleRuns() throws IOException {
        GamepadState pads = new GamepadState();
        StringWriter file = new StringWriter();
        long[] clock = {0};
        try (GamepadRecorder recorder = new GamepadRecorder(file, BEGAN, () -> clock[0])) {
            pads.recordTo(recorder);
            pads.update(new int[] {1, -7, 0x045e028e, 2, 3, -7, 0, 1}, 2);
            pads.setName(-7, "Pad\tone");
            for (long at : new long[] {16, 33, 50}) {
                clock[0] = at;
                pads.update(new int[0], 0);
            }
            clock[0] = 66;
            pads.update(new int[] {4, -7, 1, -32768}, 1);
            pads.clear();
            pads.setName(-7, null); // no longer connected: changes nothing, records nothing
            clock[0] = 83;
            pads.update(new int[0], 0);
            clock[0] = 100;
            pads.update(new int[0], 0);
            recorder.flush();
            assertTrue(file.toString().endsWith("clear\nidle 1 83\n"), "flush writes the finished idle updates only");
        }
        String recording = String.join("\n",
                GamepadRecorder.HEADER,
                "began 2026-12-31T23:07:40.123Z",
                "frame 0",
                "1 -7 73269902 2",
                "3 -7 0 1",
                "name -7 Pad\\u0009one",
                "idle 3 50",
                "frame 66",
                "4 -7 1 -32768",
                "clear",
                "idle 1 83",
                "idle 1 100",
                "end",
                "");
        assertEquals(recording, file.toString());
        assertEquals(List.of(0L, 16L, 33L, 50L, 66L, 83L, 100L), times(recording), "each update's time, idle ones spread");
    }

    /** A clock that goes back or past the format's bound is written as the time before, or the bound. */
    @Test
    void timesNeverGoBackAndIdleRunsSplitAtTheirBound() throws IOException {
        GamepadState pads = new GamepadState();
        StringWriter file = new StringWriter();
        long[] clock = {500};
        GamepadRecorder recorder = new GamepadRecorder(file, BEGAN, () -> clock[0]);
        pads.recordTo(recorder);
        pads.update(new int[] {1, 1, 0, 1}, 1);
        clock[0] = 200;
        pads.update(new int[] {3, 1, 0, 1}, 1);
        clock[0] = Long.MAX_VALUE;
        for (int i = 0; i <= GamepadRecorder.MAX_IDLE; i++) {
            pads.update(new int[0], 0);
        }
        recorder.close();
        long last = GamepadRecorder.MAX_MILLIS - 1;
        assertEquals(HEAD + "frame 500\n1 1 0 1\nframe 500\n3 1 0 1\nidle " + GamepadRecorder.MAX_IDLE + " " + last
                + "\nidle 1 " + last + "\nend\n", file.toString());
        List<Long> times = times(file.toString());
        assertEquals(List.of(500L, 500L, last), List.of(times.get(0), times.get(1), times.get(times.size() - 1)));
        assertEquals(GamepadRecorder.MAX_IDLE + 3, times.size());
    }

    /** Lines the recorder writes, or that a player's editor may leave, read as they were meant. */
    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = ';', nullValues = "(none)", value = {
        "an escape at the end of a name;        name 5 pad\\u00e9;         pad\u00e9",
        "a backslash and a tab;                 name 5 a\\\\b\\u0009c;      a\\b\tc",
        "a name of nothing;                     'name 5 ';                ''",
        "no name at all;                        name 5;                   (none)",
        "a name of the word null;               name 5 null;              null",
    })
    void namesComeBackAsTheyWereGiven(String label, String line, String name) throws IOException {
        GamepadState pads = new GamepadState();
        try (GamepadReplay replay = new GamepadReplay(new StringReader(HEAD + "frame 0\n1 5 0 1\nname 5 x\n" + line + "\nend\n"))) {
            assertTrue(replay.next(pads));
        }
        assertEquals(name, pads.name(0));
    }

    /** A name of any length given by hand is recorded as its first characters, within the line bound, and never half a character. */
    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = ';', value = {
        "ASCII;                         x;           500",
        "outside ASCII, six characters each escaped; \u00e9; 500",
        "pairs of surrogates;           \ud83c\udfae; 500",
        "a pair cut by the bound;       a\ud83c\udfae; 499",
    })
    void aLongNameIsRecordedAsItsFirstCharacters(String label, String repeated, int kept) throws IOException {
        String name = repeated.repeat(2 * GamepadRecorder.MAX_NAME);
        GamepadState pads = new GamepadState();
        StringWriter file = new StringWriter();
        try (GamepadRecorder recorder = new GamepadRecorder(file)) {
            pads.recordTo(recorder);
            pads.update(new int[] {1, 5, 0, 1}, 1);
            pads.setName(5, name);
        }
        GamepadState replayed = new GamepadState();
        try (GamepadReplay replay = new GamepadReplay(new StringReader(file.toString()))) {
            assertTrue(replay.next(replayed));
        }
        assertEquals(name.substring(0, kept), replayed.name(0));
    }

    @Test
    void commentsAndWindowsLineEndsAreRead() throws IOException {
        String recording = HEAD + "# a note\nframe 0\n1 1 0 1\n# another\nidle 1 10\nend\n";
        assertEquals(StateSnapshot.replayed(recording), StateSnapshot.replayed(recording.replace("\n", "\r\n")));
        assertEquals(2, StateSnapshot.replayed(recording).size());
    }

    /** next(pads, records) copies what fits, feeds the rest, and says how many it copied. */
    @ParameterizedTest(name = "room for {0} ints")
    @CsvSource({"0, 0", "7, 1", "8, 2", "12, 3", "16, 3"})
    void nextCopiesTheRecordsThatFit(int room, int copied) throws IOException {
        GamepadState pads = new GamepadState();
        int[] records = new int[room];
        Arrays.fill(records, -99);
        try (GamepadReplay replay = new GamepadReplay(new StringReader(HEAD + "frame 0\n1 5 0 1\n3 5 0 1\n4 5 2 -7\nend\n"))) {
            assertEquals(copied, replay.next(pads, records));
            assertEquals(-1, replay.next(pads, records));
        }
        int[] all = {1, 5, 0, 1, 3, 5, 0, 1, 4, 5, 2, -7};
        int[] expected = new int[room];
        Arrays.fill(expected, -99);
        System.arraycopy(all, 0, expected, 0, copied * 4);
        assertArrayEquals(expected, records);
        assertEquals(List.of(true, -7), List.of(pads.isDown(0, S), pads.rawAxis(0, 2)), "every record is fed");
    }

    /** A recording holds one state's updates without a gap: a recorder is taken once. */
    @Test
    void aRecorderRecordsOneStateOnce() throws IOException {
        GamepadState pads = new GamepadState();
        GamepadRecorder recorder = new GamepadRecorder(new StringWriter());
        pads.recordTo(recorder);
        assertThrows(IllegalStateException.class, () -> new GamepadState().recordTo(recorder));
        pads.recordTo(null);
        assertThrows(IllegalStateException.class, () -> pads.recordTo(recorder), "attached again after a gap");
        recorder.close();
        recorder.close(); // a second close does nothing more
    }

    /** The first format, without times or an end line, as the library wrote it before. */
    @Test
    void aRecordingOfTheFirstFormatIsRead() throws IOException {
        Path file = Path.of(System.getProperty("kiravel.test.recordings"), "format-1.records");
        GamepadState pads = new GamepadState();
        List<List<Object>> frames = new ArrayList<>();
        try (GamepadReplay replay = GamepadReplay.open(file)) {
            assertNull(replay.began());
            while (replay.next(pads)) {
                frames.add(Arrays.asList(replay.millis(), pads.count(), pads.name(1), pads.buttonsDown(1),
                        pads.buttonsReleased(1), pads.slotsLeft()));
            }
        }
        String name = "Pad \u00e9";
        assertEquals(List.of(
                Arrays.asList(-1L, 2, name, 1L, 0L, 0),
                Arrays.asList(-1L, 2, name, 1L, 0L, 0),
                Arrays.asList(-1L, 2, name, 1L, 0L, 0),
                Arrays.asList(-1L, 2, name, 0L, 1L, 0),
                Arrays.asList(-1L, 0, null, 0L, 0L, 0b11)), frames,
                "time, count, slot 1's name, down and released, slots left, after each update");
    }

    @Test
    void aWriteFailureWaitsForClose() throws IOException {
        Writer broken = new Writer() {
            @Override
            public void write(char[] text, int offset, int length) throws IOException {
                throw new IOException("disk full");
            }

            @Override
            public void flush() {
            }

            @Override
            public void close() {
            }
        };
        GamepadRecorder recorder = new GamepadRecorder(broken);
        GamepadState pads = new GamepadState();
        pads.recordTo(recorder);
        for (int i = 0; i < 10_000; i++) { // more than the buffer holds
            pads.update(new int[] {1, 1, 0, 1, 2, 1, 0, 0}, 2);
        }
        assertEquals(0, pads.count(), "the state goes on");
        assertEquals("disk full", assertThrows(IOException.class, recorder::close).getMessage());
    }

    /** Records and a replay in a JVM that has no native library: nothing reaches for it. */
    @Test
    void recordsAndReplaysNeedNoNative() throws IOException, InterruptedException {
        String output = ChildJvm.run(List.of(ChildJvm.testClasses(), ChildJvm.plainClasses()),
                Map.of(NativeLoader.LIBRARY_PROPERTY, "/nonexistent/libkiravel_gamepad.so"), RecordsOnlyProbe.class);
        assertEquals("count 2, ids 100 101, south down in slot 1: true\nreplayed 3 updates, count 1, name Replayed\n", output);
    }

    /** Each update's time in a recording, as the replay gives it. */
    static List<Long> times(String recording) throws IOException {
        GamepadState pads = new GamepadState();
        List<Long> times = new ArrayList<>();
        try (GamepadReplay replay = new GamepadReplay(new StringReader(recording))) {
            assertEquals(-1, replay.millis(), "before the first update");
            while (replay.next(pads)) {
                times.add(replay.millis());
            }
            assertEquals(BEGAN, replay.began());
        }
        assertNotEquals(0, times.size());
        return times;
    }
}
