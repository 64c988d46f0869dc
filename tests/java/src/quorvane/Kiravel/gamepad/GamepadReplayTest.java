package quorvane.Kiravel.gamepad;

import quorvane.Kiravel.gamepad.internal.loader.NativeLoader;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.io.StringReader;
import java.io.StringWriter;
import java.io.Writer;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** Recordings of what a GamepadState was fed, and their replay into another state. */
class GamepadReplayTest {
    private static final int S = GamepadButton.SOUTH;

    /**
     * A state that polls a bridge, through arrivals with names, held buttons, idle updates, a
     * stopped session whose controllers the next arrival drops, a clear, records fed between
     * updates and a name given by hand: replayed, the new state reads the same after every update.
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
        pads.clear();
        recorded.add(StateSnapshot.of(pads));
        pads.update(new int[0], 0);
        recorded.add(StateSnapshot.of(pads));
        pads.recordTo(null);
        pads.update(new int[] {1, 9, 0, 1}, 1); // no longer recorded
        recorder.close();

        assertEquals(recorded, StateSnapshot.replayed(file.toString()));
        assertTrue(file.toString().contains("\nname 5 pad 5\n"), "the bridge's name is recorded");
    }

    /** The lines of the format as documented, from a state fed records alone. */
    @Test
    void theFormatIsLinesOfFramesRecordsNamesAndIdleRuns() throws IOException {
        GamepadState pads = new GamepadState();
        StringWriter file = new StringWriter();
        try (GamepadRecorder recorder = new GamepadRecorder(file)) {
            pads.recordTo(recorder);
            pads.update(new int[] {1, -7, 0x045e028e, 2, 3, -7, 0, 1}, 2);
            pads.setName(-7, "Pad\tone");
            for (int i = 0; i < 3; i++) {
                pads.update(new int[0], 0);
            }
            pads.update(new int[] {4, -7, 1, -32768}, 1);
            pads.clear();
            pads.setName(-7, null); // no longer connected: changes nothing, records nothing
            pads.update(new int[0], 0);
            pads.update(new int[0], 0);
            recorder.flush();
            assertTrue(file.toString().endsWith("clear\nidle 1\n"), "flush writes the finished idle updates only");
        }
        assertEquals(String.join("\n",
                GamepadRecorder.HEADER,
                "frame",
                "1 -7 73269902 2",
                "3 -7 0 1",
                "name -7 Pad\\u0009one",
                "idle 3",
                "frame",
                "4 -7 1 -32768",
                "clear",
                "idle 1",
                "idle 1",
                ""), file.toString());
        assertEquals(7, StateSnapshot.replayed(file.toString()).size());
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = ';', value = {
        "no header;                 frame|1 2 3 4;                 not a recording",
        "another format;            kiravel-gamepad records 2;     not a recording",
        "three ints;                @|frame|3 1 0;                 line 3 of the recording: a record is four ints",
        "a word that is no int;     @|frame|3 1 zero 1;            line 3 of the recording: \"zero\" is not an int",
        "an idle run of 0;          @|idle 0;                      line 2 of the recording: idle takes a count",
        "a name without an ID;      @|frame|name x Pad;            line 3 of the recording: \"x\" is not an int",
        "a bad escape;              @|frame|1 1 0 1|name 1 a\\q;  line 4 of the recording: a bad escape",
    })
    void aDamagedRecordingIsRefusedAtItsLine(String label, String lines, String message) {
        String recording = lines.replace("@", GamepadRecorder.HEADER).replace('|', '\n') + "\n";
        IOException e = assertThrows(IOException.class, () -> StateSnapshot.replayed(recording));
        assertTrue(e.getMessage().contains(message), e.getMessage());
    }

    @Test
    void commentsAreSkippedAndAWriteFailureWaitsForClose() throws IOException {
        assertEquals(2, StateSnapshot.replayed(GamepadRecorder.HEADER + "\n# a note\nframe\n1 1 0 1\n# another\nidle 1\n").size());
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
}
