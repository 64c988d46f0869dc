package quorvane.Kiravel.gamepad;

import java.io.BufferedWriter;
import java.io.Closeable;
import java.io.Flushable;
import java.io.IOException;
import java.io.Writer;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Instant;
import java.time.temporal.ChronoUnit;
import java.util.Objects;
import java.util.function.LongSupplier;

/**
 * Writes what a {@link GamepadState} is fed, update by update and with the time of each, as a
 * recording that {@link GamepadReplay} plays back: for a game's own tests, and for a player's bug
 * report. Attach it with {@link GamepadState#recordTo(GamepadRecorder)}, at any moment: the
 * recording starts with what the state holds then.
 *
 * <p><b>The file format</b>, version 2. Plain ASCII text, one item a line, lines ending in
 * {@code \n}, none longer than {@value #MAX_LINE} characters:
 * <ul>
 * <li>the first line is {@value #HEADER}, the second {@code began TIME}: when the recording
 *     began, as an ISO-8601 instant in UTC ({@code began 2026-12-31T23:07:40.123Z});
 * <li>{@code pad SLOT ID WORD TYPE}: a controller the state held when the recording began, in
 *     slot {@code SLOT}, with the vendor and product word and the type of its added record; its
 *     name line and, as records, its held buttons and the axes away from rest follow;
 * <li>{@code cleared SLOTS}: the slots, as bits, that {@link GamepadState#clear()} freed just
 *     before the recording began, which its first update still shows as left;
 * <li>{@code frame MILLIS}: an update begins, {@code MILLIS} milliseconds after the recording
 *     began; the lines up to the next {@code frame} or {@code idle} line were fed to it, in order;
 * <li>{@code idle N MILLIS}: {@code N} updates in a row (1 to {@value #MAX_IDLE}) to which
 *     nothing was fed, the last of them begun at {@code MILLIS}; a replay spreads the others
 *     evenly since the update before them;
 * <li>four decimal ints separated by one space, such as {@code 3 7 0 1}: one record, kind,
 *     controller ID, first and second data word, as {@link DesktopGamepads#poll(int[])} writes
 *     them (IDs and words as signed Java ints);
 * <li>{@code name ID TEXT}: controller {@code ID} was given the name {@code TEXT} (the rest of the
 *     line, possibly empty), with {@code \} written as {@code \\} and every character outside
 *     printable ASCII as <code>&#92;u</code> and four hex digits; {@code name ID} alone: no name.
 *     A name is recorded up to its first {@value #MAX_NAME} characters;
 * <li>{@code clear}: {@link GamepadState#clear()} was called; a replay plays it before the next
 *     update, as the game that called it saw it;
 * <li>lines starting with {@code #} are comments, for notes in a bug report;
 * <li>{@code end}: the last line, written by {@link #close()}. A file without it was cut short,
 *     and a replay says so.
 * </ul>
 * The {@code pad} and {@code cleared} lines, and any lines fed before the state's first update
 * after attaching, come before the first {@code frame} or {@code idle} line. Times never go
 * back, and stay below {@value #MAX_MILLIS} ms. Version 1, without times, {@code began},
 * {@code pad}, {@code cleared} or {@code end} ({@code frame} and {@code idle N} alone), is still
 * read.
 *
 * <p>A write that fails stops the recording; {@link #close()} then throws that failure, so a
 * game loop is never interrupted by it. Not thread-safe: use it on the state's thread.
 */
public final class GamepadRecorder implements Closeable, Flushable {
    /** The first line of every recording written: the format and its version. */
    public static final String HEADER = "kiravel-gamepad records 2";
    /** The first line of a recording in the first format, which had no times. */
    static final String HEADER_1 = "kiravel-gamepad records 1";
    /** The longest line a recording may hold, in characters, its line end not counted. */
    public static final int MAX_LINE = 4096;
    /** The most updates one idle line may hold; longer idle runs take several lines. */
    public static final int MAX_IDLE = 1_000_000;
    /** The characters of a name recorded; escaped, the longest name line stays well within {@link #MAX_LINE}. */
    public static final int MAX_NAME = 500;
    /** Times stay below this many milliseconds after the recording began: about 31 years. */
    public static final long MAX_MILLIS = 1_000_000_000_000L;

    private final Writer out;
    private final LongSupplier clock;
    private final char[] digits = new char[20];
    private boolean attached;
    private boolean closed;
    /** True from the first update on: what is written then belongs to an update. */
    private boolean updating;
    /** Whether the current update's frame line is out, because something was fed to it. */
    private boolean frameWritten;
    /** When the current update began. */
    private long frameMillis;
    /** Updates before the current one that nothing was fed to, not written yet, and when the last began. */
    private long idleUpdates;
    private long idleMillis;
    private IOException failure;

    /**
     * A recorder writing to {@code out}, which it closes with itself, timing each update by the
     * system's clock from now on.
     *
     * @param out where the recording goes; buffered here, so a plain {@link Writer} will do
     */
    public GamepadRecorder(Writer out) {
        this(out, Instant.now(), millisSince(System.nanoTime()));
    }

    /**
     * A recorder writing to {@code out}, timing each update by a clock of the caller's: for a game
     * that steps on a clock of its own (a fixed step, a pause), or a tool that copies a recording
     * with its times ({@link GamepadReplay#began()} and {@link GamepadReplay#millis()}).
     *
     * @param out where the recording goes; buffered here, so a plain {@link Writer} will do
     * @param began when the recording began, written to its second line (to the millisecond)
     * @param millis milliseconds since {@code began}, asked as each update begins; a reading
     *     below the one before, or below 0, is taken as the one before, and one past
     *     {@value #MAX_MILLIS} as that
     */
    public GamepadRecorder(Writer out, Instant began, LongSupplier millis) {
        this.out = out instanceof BufferedWriter ? out : new BufferedWriter(out);
        this.clock = Objects.requireNonNull(millis, "millis");
        write(HEADER);
        newline();
        write("began ");
        write(began.truncatedTo(ChronoUnit.MILLIS).toString());
        newline();
    }

    /**
     * A recorder writing to a new file, or over an existing one, timed by the system's clock.
     *
     * @param file where the recording goes
     * @return the recorder; close it at the end
     * @throws IOException when the file cannot be opened for writing
     */
    public static GamepadRecorder create(Path file) throws IOException {
        return new GamepadRecorder(Files.newBufferedWriter(file, StandardCharsets.US_ASCII));
    }

    /**
     * A recorder writing to a new file, or over an existing one, timed by a clock of the
     * caller's, as {@link #GamepadRecorder(Writer, Instant, LongSupplier)}.
     *
     * @param file where the recording goes
     * @param began when the recording began
     * @param millis milliseconds since {@code began}, asked as each update begins
     * @return the recorder; close it at the end
     * @throws IOException when the file cannot be opened for writing
     */
    public static GamepadRecorder create(Path file, Instant began, LongSupplier millis) throws IOException {
        return new GamepadRecorder(Files.newBufferedWriter(file, StandardCharsets.US_ASCII), began, millis);
    }

    private static LongSupplier millisSince(long startNanos) {
        return () -> (System.nanoTime() - startNanos) / 1_000_000;
    }

    /** A state takes this recorder; one only, and once, so that its recording has no gap. */
    void attach() {
        if (attached || closed) {
            throw new IllegalStateException("this recorder has recorded a state already, or is closed: make a new one");
        }
        attached = true;
    }

    /** An update begins: the one before, if nothing was fed to it, joins the idle run. */
    void frame() {
        if (closed) {
            return;
        }
        if (updating && !frameWritten) {
            idleUpdates++;
            idleMillis = frameMillis;
            if (idleUpdates == MAX_IDLE) {
                idle();
            }
        }
        updating = true;
        frameWritten = false;
        frameMillis = Math.min(MAX_MILLIS - 1, Math.max(frameMillis, clock.getAsLong()));
    }

    void record(int kind, int id, int first, int second) {
        content();
        number(kind);
        write(' ');
        number(id);
        write(' ');
        number(first);
        write(' ');
        number(second);
        newline();
    }

    void name(int id, String name) {
        content();
        write("name ");
        number(id);
        if (name != null) {
            write(' ');
            escaped(name);
        }
        newline();
    }

    void clear() {
        content();
        write("clear");
        newline();
    }

    /** A controller the state held when it took this recorder. */
    void pad(int slot, int id, int vendorProduct, int type) {
        write("pad ");
        number(slot);
        write(' ');
        number(id);
        write(' ');
        number(vendorProduct);
        write(' ');
        number(type);
        newline();
    }

    /** Slots that a clear() just before the recording freed, as bits. */
    void cleared(int slots) {
        write("cleared ");
        number(slots);
        newline();
    }

    /** Before a line fed to the current update: the idle updates before it, and its frame line. */
    private void content() {
        if (updating && !frameWritten) {
            idle();
            write("frame ");
            number(frameMillis);
            newline();
            frameWritten = true;
        }
    }

    private void idle() {
        if (idleUpdates > 0) {
            write("idle ");
            number(idleUpdates);
            write(' ');
            number(idleMillis);
            newline();
            idleUpdates = 0;
        }
    }

    /**
     * Writes out everything but the current update, which may still be fed.
     *
     * @throws IOException the first write that failed, now or before
     */
    @Override
    public void flush() throws IOException {
        idle();
        if (failure == null && !closed) {
            try {
                out.flush();
            } catch (IOException e) {
                failure = e;
            }
        }
        if (failure != null) {
            throw failure;
        }
    }

    /**
     * Ends the recording, with the idle updates at its end and its {@code end} line, and closes
     * the writer. Closing again does nothing more.
     *
     * @throws IOException the first write that failed, now or before
     */
    @Override
    public void close() throws IOException {
        if (!closed) {
            if (updating && !frameWritten) {
                idleUpdates++;
                idleMillis = frameMillis;
            }
            idle();
            write("end");
            newline();
            closed = true;
            try {
                out.close();
            } catch (IOException e) {
                if (failure == null) {
                    failure = e;
                }
            }
        }
        if (failure != null) {
            throw failure;
        }
    }

    /** A decimal number, through a buffer of this recorder's own rather than a new string. */
    private void number(long value) {
        int at = digits.length;
        long rest = value;
        do {
            digits[--at] = (char) ('0' + Math.abs(rest % 10));
            rest /= 10;
        } while (rest != 0);
        if (value < 0) {
            digits[--at] = '-';
        }
        write(digits, at, digits.length - at);
    }

    private void escaped(String text) {
        int length = Math.min(text.length(), MAX_NAME);
        if (length < text.length() && Character.isHighSurrogate(text.charAt(length - 1))) {
            length--; // not half a character
        }
        for (int i = 0; i < length; i++) {
            char c = text.charAt(i);
            if (c == '\\') {
                write("\\\\");
            } else if (c >= 0x20 && c <= 0x7E) {
                write(c);
            } else {
                write("\\u");
                for (int shift = 12; shift >= 0; shift -= 4) {
                    write(Character.forDigit((c >> shift) & 0xF, 16));
                }
            }
        }
    }

    private void newline() {
        write('\n');
    }

    private void write(String text) {
        if (failure == null && !closed) {
            try {
                out.write(text);
            } catch (IOException e) {
                failure = e;
            }
        }
    }

    private void write(char[] text, int offset, int length) {
        if (failure == null && !closed) {
            try {
                out.write(text, offset, length);
            } catch (IOException e) {
                failure = e;
            }
        }
    }

    private void write(char c) {
        if (failure == null && !closed) {
            try {
                out.write(c);
            } catch (IOException e) {
                failure = e;
            }
        }
    }
}
