package quorvane.Kiravel.gamepad;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.io.Reader;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.Set;
import java.util.TreeSet;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/**
 * Recordings a player might send, damaged or hostile: each is refused with one line that names
 * the file, the line and what is wrong, in bounded time and memory. One small file per case in
 * tests/java/recordings/damaged.
 */
class DamagedRecordingTest {
    /** Given by the build as an absolute path, so that nothing depends on the folder the test runs in. */
    private static final Path DAMAGED = Path.of(System.getProperty("kiravel.test.recordings"), "damaged");
    /** The longest message any case may give: the quote of a line is bounded. */
    private static final int LONGEST_MESSAGE = 300;

    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = ';', value = {
        "empty;                   is empty",
        "no-header;               line 1: not a recording of GamepadState's",
        "format-10;               line 1: a recording of another format",
        "byte-order-mark;         line 1: starts with a UTF-8 byte-order mark",
        "binary;                  line 4, column 1: the character 0x00 is not printable ASCII",
        "latin-1-name;            line 5, column 11: the character 0xe9 is not printable ASCII",
        "carriage-return-alone;   line 5, column 8: the character 0x0d",
        "only-header;             is cut short after its first line",
        "no-began;                line 2: the second line is not \"began\"",
        "bad-began;               line 2: not a time such as",
        "cut-at-a-line;           is cut short after line 5: it has no \"end\" line",
        "cut-in-a-line;           line 6: the file ends inside this line",
        "line-after-end;          line 6: a line after the end of the recording",
        "empty-line;              line 5: an empty line",
        "unknown-line;            line 5: not a line of a recording: \"press 5 0\"",
        "three-ints;              line 5: a record is four ints: this one has fewer",
        "five-ints;               line 5: a record is four ints: this one has more",
        "trailing-space;          line 5: a space at the end of the line",
        "two-spaces;              line 5: words are separated by one space",
        "word-for-an-int;         line 5: \"zero\" is not an int",
        "leading-zero;            line 5: \"05\" is not an int",
        "plus-sign;               line 5: \"+5\" is not an int",
        "int-too-big;             line 5: \"2147483648\" is not an int",
        "idle-of-zero;            line 5: \"0\" is not an idle run of 1 to 1000000 updates",
        "idle-without-end;        line 5: \"9223372036854775807\" is not an idle run of 1 to 1000000 updates",
        "idle-over-a-million;     line 5: \"1000001\" is not an idle run",
        "frame-without-time;      line 5: the line ends where its time should be: \"frame\"",
        "time-going-back;         line 6: a time before the one of the update before it (100 ms)",
        "time-too-late;           line 5: \"1000000000000\" is not a time in milliseconds",
        "name-without-id;         line 5: \"x\" is not an int",
        "bad-escape;              line 5: a bad escape in a name",
        "short-escape;            line 5: a bad escape in a name",
        "pad-after-first-update;  line 5: what the state held when the recording began comes before its first update",
        "pad-in-a-taken-slot;     line 4: slot 0 is taken",
        "pad-in-slot-16;          line 3: \"16\" is not a slot, 0 to 15",
        "cleared-nothing;         line 3: \"0\" is not slots as bits",
        "format-1-line-in-2;      line 5: the line ends where its time should be",
        "format-2-line-in-1;      line 2: more on the line than its kind takes",
    })
    void aDamagedRecordingIsRefusedInOneLineThatSaysWhere(String name, String problem) {
        Path file = DAMAGED.resolve(name + ".records");
        IOException e = assertThrows(IOException.class, () -> playAll(file), "no error for " + name);
        String message = e.getMessage();
        assertTrue(message.startsWith(file + (message.contains(", line ") ? ", line " : " ")), message);
        assertTrue(message.contains(problem), message);
        assertFalse(message.contains("\n") || message.contains("\r"), "one line: " + message);
        assertTrue(message.length() <= LONGEST_MESSAGE, message.length() + " characters: " + message);
    }

    /** Every file in the folder has its row above, so that none is there untested. */
    @Test
    void everyDamagedFileIsACase() throws IOException, NoSuchMethodException {
        CsvSource table = getClass().getDeclaredMethod("aDamagedRecordingIsRefusedInOneLineThatSaysWhere",
                String.class, String.class).getAnnotation(CsvSource.class);
        Set<String> rows = Stream.of(table.value()).map(row -> row.substring(0, row.indexOf(';')).trim() + ".records")
                .collect(Collectors.toCollection(TreeSet::new));
        try (Stream<Path> files = Files.list(DAMAGED)) {
            assertEquals(rows, files.map(f -> f.getFileName().toString()).collect(Collectors.toCollection(TreeSet::new)),
                    "the fixture files against the table's rows");
        }
    }

    /**
     * Endless input (one line that never ends, like a 300 MB line, or /dev/zero's zeros) is
     * refused after reading no more than a line's bound and a buffer; the reader counts what it
     * hands out and fails the test past a megabyte, so a replay without a bound cannot hang it.
     */
    @ParameterizedTest(name = "an endless run of {0}")
    @CsvSource({"'a', longer than 4096 characters", "'\u0000', the character 0x00 is not printable ASCII"})
    void endlessInputIsRefusedAfterALine(char repeated, String problem) {
        CountingReader endless = new CountingReader(repeated);
        IOException e = assertThrows(IOException.class, () -> new GamepadReplay(endless));
        assertTrue(e.getMessage().startsWith("the recording, line 1") && e.getMessage().contains(problem), e.getMessage());
        assertTrue(e.getMessage().length() <= LONGEST_MESSAGE, e.getMessage());
        assertTrue(endless.served <= 2 * GamepadRecorder.MAX_LINE + 8192, endless.served + " characters read");
    }

    /** The line bound is exact: a comment of the longest length is read, one more character is refused. */
    @Test
    void theLongestLineIsReadAndOneMoreIsNot() throws IOException {
        String longest = "#" + "x".repeat(GamepadRecorder.MAX_LINE - 1);
        String ok = GamepadReplayTest.HEAD + longest + "\nframe 0\nend\n";
        assertEquals(1, StateSnapshot.replayed(ok).size());
        IOException e = assertThrows(IOException.class, () -> StateSnapshot.replayed(ok.replace(longest, longest + "x")));
        assertTrue(e.getMessage().contains("line 3: longer than 4096 characters: \"#xxx"), e.getMessage());
    }

    private static void playAll(Path file) throws IOException {
        GamepadState pads = new GamepadState();
        try (GamepadReplay replay = GamepadReplay.open(file)) {
            for (int update = 0; update < 100; update++) {
                if (!replay.next(pads)) {
                    return;
                }
            }
        }
        throw new AssertionError(file + " is no small fixture: over 100 updates");
    }

    /** One character over and over, counting how many were read; fails past a megabyte. */
    private static final class CountingReader extends Reader {
        private final char repeated;
        long served;

        CountingReader(char repeated) {
            this.repeated = repeated;
        }

        @Override
        public int read(char[] into, int offset, int length) {
            if (served > 1 << 20) {
                throw new AssertionError("the replay read over a megabyte of one line");
            }
            Arrays.fill(into, offset, offset + length, repeated);
            served += length;
            return length;
        }

        @Override
        public void close() {
        }
    }

    /** Not a damaged file: the same text from a string names "the recording". */
    @Test
    void aRecordingFromAReaderIsCalledTheRecording() {
        IOException e = assertThrows(IOException.class,
                () -> StateSnapshot.replayed(GamepadReplayTest.HEAD + "frame 0\n3 1 0\nend\n"));
        assertEquals("the recording, line 4: a record is four ints: this one has fewer: \"3 1 0\"", e.getMessage());
    }
}
