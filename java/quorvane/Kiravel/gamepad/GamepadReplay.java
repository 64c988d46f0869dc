package quorvane.Kiravel.gamepad;

import java.io.Closeable;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.Reader;
import java.nio.charset.StandardCharsets;
import java.nio.file.FileSystemException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Instant;
import java.time.format.DateTimeParseException;

/**
 * Plays a recording made by {@link GamepadRecorder} back into a {@link GamepadState}, one update
 * per call of {@link #next(GamepadState)}: the state goes through the same updates, with the same
 * records, names and clears, as the state that was recorded, and reads the same after each one.
 * A replay needs no native library: it feeds the state by the records alone.
 *
 * <pre>{@code
 * GamepadState pads = new GamepadState();
 * try (GamepadReplay replay = GamepadReplay.open(Path.of("bug-report.records"))) {
 *     while (replay.next(pads)) {
 *         game.step(pads);                // the game's frame, as it ran for the player
 *     }
 * }
 * }</pre>
 *
 * <p>A file a player sends may be damaged or hostile: reading one stops at the first line that is
 * not of the format with an {@link IOException} whose one-line message names the file, the line
 * and what is wrong, quoting at most a few dozen characters of it. No line is read past
 * {@value GamepadRecorder#MAX_LINE} characters, and no line asks for more than
 * {@value GamepadRecorder#MAX_IDLE} updates, so a replay takes memory of its own size and time in
 * proportion to the file. A recording that does not end with its {@code end} line was cut short,
 * and the replay says so when it gets there. Recordings of the first format (no times) are read
 * too.
 *
 * <p>Playing an update allocates nothing, except for the string of a name line. Not thread-safe.
 */
public final class GamepadReplay implements Closeable {
    private static final int[] NO_RECORDS = new int[0];
    /** How much of a line an error message quotes. */
    private static final int QUOTED = 40;
    private static final String HEADER_START = "kiravel-gamepad records ";

    private final Reader in;
    /** What the messages call the recording: its file, or "the recording". */
    private final String source;
    private final char[] buffer = new char[8192];
    private int bufferAt;
    private int bufferEnd;
    private final char[] line = new char[GamepadRecorder.MAX_LINE];
    private int length;
    /** Where the parser stands in {@link #line}. */
    private int at;
    private int lineNumber;
    /** The format's version: 1 has no times, no snapshot and no end line. */
    private final int version;
    private final Instant began;
    /** The current line was read but not played yet: it starts the next call's work. */
    private boolean ahead;
    private boolean ended;
    private boolean updated;
    /** Idle updates still to play, and the times they are spread over. */
    private long idleLeft;
    private long idleCount;
    private long idleFrom;
    private long idleTo;
    /** When the update last played began, and the latest time read. */
    private long millis = -1;
    private long latest;
    /** Records copied by the current {@link #next(GamepadState, int[])}. */
    private int copied;

    /**
     * A replay reading from {@code in}, which it closes with itself.
     *
     * @param in a recording, starting with its header line
     * @throws IOException when reading fails, or the recording's first lines are not of the format
     */
    public GamepadReplay(Reader in) throws IOException {
        this(in, "the recording");
    }

    private GamepadReplay(Reader in, String source) throws IOException {
        this.in = in;
        this.source = source;
        if (!readLine()) {
            throw new IOException(source + " is empty: no recording");
        }
        if (is(GamepadRecorder.HEADER)) {
            version = 2;
        } else if (is(GamepadRecorder.HEADER_1)) {
            version = 1;
        } else if (startsWith(HEADER_START)) {
            throw malformed("a recording of another format, which this library does not read (it reads 1 and 2)");
        } else {
            throw malformed("not a recording of GamepadState's: the first line is not \"" + GamepadRecorder.HEADER + "\"");
        }
        if (version == 1) {
            began = null;
            return;
        }
        if (!readLine()) {
            throw new IOException(source + " is cut short after its first line: no \"began\" line");
        }
        if (!word("began")) {
            throw malformed("the second line is not \"began\" and the time the recording began");
        }
        space("the time it began");
        try {
            began = Instant.parse(new String(line, at, length - at));
        } catch (DateTimeParseException e) {
            throw malformed("not a time such as 2026-12-31T23:07:40.123Z");
        }
    }

    /**
     * A replay of a recording's file.
     *
     * @param file the recording
     * @return the replay; close it at the end
     * @throws IOException when the file cannot be read or is no recording
     */
    public static GamepadReplay open(Path file) throws IOException {
        if (Files.isDirectory(file)) {
            throw new FileSystemException(file.toString(), null, "is a folder, not a recording");
        }
        // Every byte maps to the character of its value, so that bytes outside ASCII reach the
        // checks below as themselves rather than as a decoder's error.
        Reader reader = new InputStreamReader(Files.newInputStream(file), StandardCharsets.ISO_8859_1);
        try {
            return new GamepadReplay(reader, file.toString());
        } catch (IOException e) {
            reader.close();
            throw e;
        }
    }

    /**
     * When the recording began, from its second line: what a bug report says about when.
     *
     * @return the time, or null for a recording of the first format, which has none
     */
    public Instant began() {
        return began;
    }

    /**
     * When the update last played began, as recorded: milliseconds after {@link #began()}. An
     * update of an idle run gets its share of the run's time. A tool keeps the recorded pace by
     * waiting between updates as long as these times differ.
     *
     * @return the time, or -1 before the first update and for a recording of the first format
     */
    public long millis() {
        return millis;
    }

    /**
     * Plays the next recorded update into {@code pads}: plays the {@code clear} calls made since
     * the update before it and what was fed with them, then starts an update and feeds it what
     * the recorded state was fed in that update. The first call also feeds what came before the
     * recorded state's first update, and what the state held when the recording began.
     *
     * @param pads the state to feed; normally a new one, or the one the previous calls fed
     * @return true when an update was played; false at the end of the recording, with no update
     *     played (only what was fed after the last one)
     * @throws IOException when reading fails, at a line that is not of the format, naming it, or
     *     when the recording was cut short
     */
    public boolean next(GamepadState pads) throws IOException {
        return play(pads, null);
    }

    /**
     * Plays the next recorded update into {@code pads} as {@link #next(GamepadState)} does, and
     * copies the records it fed into {@code records}, for a tool that shows them.
     *
     * @param pads the state to feed
     * @param records where the records fed go, four ints each, as many as fit; those past its
     *     room are fed but not copied
     * @return the number of records copied, or -1 at the end of the recording
     * @throws IOException when reading fails, at a line that is not of the format, naming it, or
     *     when the recording was cut short
     */
    public int next(GamepadState pads, int[] records) throws IOException {
        copied = 0;
        return play(pads, records) ? copied : -1;
    }

    private boolean play(GamepadState pads, int[] copy) throws IOException {
        if (idleLeft > 0) {
            idleUpdate(pads);
            return true;
        }
        boolean begun = false;
        while (!ended) {
            if (ahead) {
                ahead = false;
            } else if (!readLine()) {
                if (version == 1) {
                    ended = true;
                    break;
                }
                throw new IOException(source + " is cut short after line " + lineNumber
                        + ": it has no \"end\" line, so the rest of the recording is missing");
            }
            if (length == 0) {
                throw malformed("an empty line");
            } else if (line[0] == '#') {
                continue;
            } else if (begun && (word("frame") || word("idle") || word("clear"))) {
                // The next update's work: a clear() made after this update, as the game saw it.
                ahead = true;
                return true;
            } else if (word("frame")) {
                if (version == 2) {
                    space("its time");
                    millis = time();
                }
                end();
                pads.update(NO_RECORDS, 0);
                updated = true;
                begun = true;
            } else if (word("idle")) {
                space("its count of updates");
                idleCount = number(1, GamepadRecorder.MAX_IDLE, "an idle run of 1 to " + GamepadRecorder.MAX_IDLE + " updates");
                idleLeft = idleCount;
                idleFrom = millis < 0 ? 0 : millis;
                if (version == 2) {
                    space("its time");
                    idleTo = time();
                }
                end();
                idleUpdate(pads);
                return true;
            } else if (word("clear")) {
                end();
                pads.clear();
            } else if (word("name")) {
                name(pads);
            } else if (version == 2 && word("pad")) {
                pad(pads);
            } else if (version == 2 && word("cleared")) {
                beforeFirstUpdate();
                space("the slots");
                int slots = (int) number(1, (1 << GamepadState.MAX_CONTROLLERS) - 1, "slots as bits, 1 to 65535");
                end();
                pads.cleared(slots);
            } else if (version == 2 && word("end")) {
                end();
                ended = true;
                if (readLine()) {
                    throw malformed("a line after the end of the recording");
                }
            } else if (line[0] == '-' || (line[0] >= '0' && line[0] <= '9')) {
                record(pads, copy);
            } else {
                throw malformed("not a line of a recording");
            }
        }
        return begun;
    }

    private void idleUpdate(GamepadState pads) {
        long done = idleCount - --idleLeft;
        if (version == 2) {
            // No overflow: times stay below 2^40 ms and runs below 2^20 updates.
            millis = idleFrom + (idleTo - idleFrom) * done / idleCount;
        }
        pads.update(NO_RECORDS, 0);
        updated = true;
    }

    /** A frame or idle line's time: milliseconds, never less than the time before. */
    private long time() throws IOException {
        long time = number(0, GamepadRecorder.MAX_MILLIS - 1, "a time in milliseconds below " + GamepadRecorder.MAX_MILLIS);
        if (time < latest) {
            throw malformed("a time before the one of the update before it (" + latest + " ms)");
        }
        latest = time;
        return time;
    }

    private void record(GamepadState pads, int[] copy) throws IOException {
        int kind = integer();
        int id = field();
        int first = field();
        int second = field();
        if (at < length) {
            throw malformed(trailingSpace() ? "a space at the end of the line" : "a record is four ints: this one has more");
        }
        pads.apply(kind, id, first, second);
        if (copy != null && copied < copy.length / DesktopGamepads.RECORD_INTS) {
            int to = copied++ * DesktopGamepads.RECORD_INTS;
            copy[to] = kind;
            copy[to + 1] = id;
            copy[to + 2] = first;
            copy[to + 3] = second;
        }
    }

    /** The next int of a record, after its space. */
    private int field() throws IOException {
        if (at == length) {
            throw malformed("a record is four ints: this one has fewer");
        }
        space("an int");
        return integer();
    }

    private void name(GamepadState pads) throws IOException {
        space("a controller ID");
        int id = integer();
        String name = null;
        if (at < length) {
            at++; // the space after the ID: the rest, even empty, is the name
            name = unescaped();
        }
        pads.setName(id, name);
    }

    private void pad(GamepadState pads) throws IOException {
        beforeFirstUpdate();
        space("a slot");
        int slot = (int) number(0, GamepadState.MAX_CONTROLLERS - 1, "a slot, 0 to " + (GamepadState.MAX_CONTROLLERS - 1));
        space("a controller ID");
        int id = integer();
        space("a vendor and product word");
        int vendorProduct = integer();
        space("a type");
        int type = integer();
        end();
        if (!pads.place(slot, id, vendorProduct, type)) {
            throw malformed("slot " + slot + " is taken, or controller " + id + " is there already (or is 0)");
        }
    }

    private void beforeFirstUpdate() throws IOException {
        if (updated) {
            throw malformed("what the state held when the recording began comes before its first update");
        }
    }

    /** A name as the recorder escaped it: {@code \\} for a backslash, <code>&#92;u</code>XXXX for the rest. */
    private String unescaped() throws IOException {
        StringBuilder name = new StringBuilder(length - at);
        for (; at < length; at++) {
            char c = line[at];
            if (c != '\\') {
                name.append(c);
            } else if (at + 1 < length && line[at + 1] == '\\') {
                name.append('\\');
                at++;
            } else {
                name.append(hexEscape());
            }
        }
        return name.toString();
    }

    /** The character of a <code>&#92;u</code>XXXX escape where the parser stands. */
    private char hexEscape() throws IOException {
        int value = 0;
        boolean escape = at + 6 <= length && line[at + 1] == 'u';
        for (int i = at + 2; escape && i < at + 6; i++) {
            int digit = Character.digit(line[i], 16);
            escape = digit >= 0;
            value = value * 16 + digit;
        }
        if (!escape) {
            throw malformed("a bad escape in a name (a backslash is written \\\\, other characters \\u and four hex digits)");
        }
        at += 5;
        return (char) value;
    }

    /** A signed int as the recorder writes it: no sign but a minus, no leading zero. */
    private int integer() throws IOException {
        return (int) number(Integer.MIN_VALUE, Integer.MAX_VALUE, "an int");
    }

    /** A decimal number from where the parser stands to the next space or the line's end, within bounds. */
    private long number(long min, long max, String what) throws IOException {
        int start = at;
        if (at == length) {
            throw malformed("the line ends where " + what + " should be");
        }
        boolean negative = line[at] == '-';
        if (negative) {
            at++;
        }
        int digits = at;
        long value = 0;
        boolean tooBig = false;
        while (at < length && line[at] >= '0' && line[at] <= '9') {
            if (value > (Long.MAX_VALUE - 9) / 10) {
                tooBig = true;
            } else {
                value = value * 10 + (line[at] - '0');
            }
            at++;
        }
        boolean canonical = at > digits && (at == length || line[at] == ' ')
                && !(line[digits] == '0' && (at - digits > 1 || negative));
        if (!canonical) {
            int wordEnd = start;
            while (wordEnd < length && line[wordEnd] != ' ') {
                wordEnd++;
            }
            throw malformed(quote(start, wordEnd) + " is not " + what);
        }
        value = negative ? -value : value;
        if (tooBig || value < min || value > max) {
            throw malformed(quote(start, at) + " is not " + what);
        }
        return value;
    }

    /** The space before the next word, which is {@code next}. */
    private void space(String next) throws IOException {
        if (at == length) {
            throw malformed("the line ends where " + next + " should be");
        }
        if (line[at] != ' ' || (at + 1 < length && line[at + 1] == ' ')) {
            throw malformed("words are separated by one space");
        }
        if (at + 1 == length) {
            throw malformed("a space at the end of the line");
        }
        at++;
    }

    private void end() throws IOException {
        if (at < length) {
            throw malformed(trailingSpace() ? "a space at the end of the line" : "more on the line than its kind takes");
        }
    }

    private boolean trailingSpace() {
        return at + 1 == length && line[at] == ' ';
    }

    /** Whether the line is {@code keyword}, alone or before a space; the parser then stands after the word. */
    private boolean word(String keyword) {
        if (!startsWith(keyword) || (length > keyword.length() && line[keyword.length()] != ' ')) {
            return false;
        }
        at = keyword.length();
        return true;
    }

    private boolean startsWith(String text) {
        if (length < text.length()) {
            return false;
        }
        for (int i = 0; i < text.length(); i++) {
            if (line[i] != text.charAt(i)) {
                return false;
            }
        }
        return true;
    }

    private boolean is(String text) {
        return length == text.length() && startsWith(text);
    }

    /**
     * Reads the next line into {@link #line}: printable ASCII, at most
     * {@value GamepadRecorder#MAX_LINE} characters, ended by {@code \n} (or {@code \r\n}).
     *
     * @return false at the end of the file, where no line begins
     * @throws IOException for a line too long, a character that is not printable ASCII, or a
     *     last line without its line end
     */
    private boolean readLine() throws IOException {
        length = 0;
        at = 0;
        boolean any = false;
        boolean carriageReturn = false;
        while (true) {
            if (bufferAt == bufferEnd) {
                int n;
                try {
                    n = in.read(buffer, 0, buffer.length);
                } catch (IOException e) {
                    throw new IOException(source + ", line " + (lineNumber + (any ? 0 : 1)) + ": cannot be read: "
                            + e.getMessage(), e);
                }
                if (n < 0) {
                    if (!any) {
                        return false;
                    }
                    throw malformed("the file ends inside this line: it was cut short");
                }
                bufferAt = 0;
                bufferEnd = n;
                continue;
            }
            if (!any) {
                any = true;
                lineNumber++;
            }
            char c = buffer[bufferAt++];
            if (c == '\n') {
                return true;
            }
            if (carriageReturn || (c < 0x20 && c != '\r') || c > 0x7E) {
                throw notText(carriageReturn ? '\r' : c, length + 1);
            }
            if (c == '\r') {
                carriageReturn = true;
            } else if (length == line.length) {
                throw malformed("longer than " + GamepadRecorder.MAX_LINE + " characters");
            } else {
                line[length++] = c;
            }
        }
    }

    private IOException notText(char c, int column) {
        String what = String.format("0x%02x", (int) c);
        if (lineNumber == 1 && column == 1 && (c == 0xFEFF || c == 0xEF)) {
            return new IOException(source + ", line 1: starts with a UTF-8 byte-order mark, as some editors"
                    + " save text; a recording is plain ASCII (remove the mark, or record it again)");
        }
        return new IOException(source + ", line " + lineNumber + ", column " + column + ": the character "
                + what + " is not printable ASCII: binary data, or a file that is no recording");
    }

    private IOException malformed(String problem) {
        return new IOException(source + ", line " + lineNumber + ": " + problem + ": " + quote(0, length));
    }

    /** Part of the line in quotes, shortened to a few dozen characters. */
    private String quote(int from, int to) {
        int end = Math.min(to, from + QUOTED);
        return "\"" + new String(line, from, end - from) + (end < to ? "...\" (" + (to - from) + " characters)" : "\"");
    }

    /**
     * Closes the recording's reader.
     *
     * @throws IOException when closing it fails
     */
    @Override
    public void close() throws IOException {
        in.close();
    }
}
