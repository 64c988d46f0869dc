package quorvane.Kiravel.gamepad;

import java.io.BufferedWriter;
import java.io.Closeable;
import java.io.Flushable;
import java.io.IOException;
import java.io.Writer;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * Writes what a {@link GamepadState} is fed, update by update, as a recording that
 * {@link GamepadReplay} plays back: for a game's own tests, and for a player's bug report.
 * Attach it with {@link GamepadState#recordTo(GamepadRecorder)}.
 *
 * <p><b>The file format.</b> Plain ASCII text, one item a line, lines ending in {@code \n}:
 * <ul>
 * <li>the first line is {@value #HEADER};
 * <li>{@code frame}: an update begins; the lines up to the next {@code frame} or {@code idle}
 *     line were fed to it, in order;
 * <li>{@code idle N}: {@code N} updates in a row (N at least 1) to which nothing was fed;
 * <li>four decimal ints separated by one space, such as {@code 3 7 0 1}: one record, kind,
 *     controller ID, first and second data word, as {@link DesktopGamepads#poll(int[])} writes
 *     them (IDs and words as signed Java ints);
 * <li>{@code name ID TEXT}: controller {@code ID} was given the name {@code TEXT} (the rest of the
 *     line, possibly empty), with {@code \} written as {@code \\} and every character outside
 *     printable ASCII as <code>&#92;u</code> and four hex digits; {@code name ID} alone: no name;
 * <li>{@code clear}: {@link GamepadState#clear()} was called;
 * <li>lines starting with {@code #} are comments, for notes in a bug report.
 * </ul>
 * Lines before the first {@code frame} were fed before the state's first update.
 *
 * <p>A write that fails stops the recording; {@link #close()} then throws that failure, so a
 * game loop is never interrupted by it. Not thread-safe: use it on the state's thread.
 */
public final class GamepadRecorder implements Closeable, Flushable {
    /** The first line of every recording: the format and its version. */
    public static final String HEADER = "kiravel-gamepad records 1";

    private final Writer out;
    /** Updates begun that nothing has been written for yet, the current one included. */
    private long emptyUpdates;
    private final char[] digits = new char[12];
    private IOException failure;

    /**
     * A recorder writing to {@code out}, which it closes with itself.
     *
     * @param out where the recording goes; buffered here, so a plain {@link Writer} will do
     */
    public GamepadRecorder(Writer out) {
        this.out = out instanceof BufferedWriter ? out : new BufferedWriter(out);
        write(HEADER);
        newline();
    }

    /**
     * A recorder writing to a new file, or over an existing one.
     *
     * @param file where the recording goes
     * @return the recorder; close it at the end
     * @throws IOException when the file cannot be opened for writing
     */
    public static GamepadRecorder create(Path file) throws IOException {
        return new GamepadRecorder(Files.newBufferedWriter(file, StandardCharsets.US_ASCII));
    }

    /** An update begins. */
    void frame() {
        emptyUpdates++;
    }

    void record(int kind, int id, int first, int second) {
        content();
        number(kind);
        write(" ");
        number(id);
        write(" ");
        number(first);
        write(" ");
        number(second);
        newline();
    }

    void name(int id, String name) {
        content();
        write("name ");
        number(id);
        if (name != null) {
            write(" ");
            escaped(name);
        }
        newline();
    }

    void clear() {
        content();
        write("clear");
        newline();
    }

    /** Before a line fed to the current update: the updates before it that were idle, and its frame line. */
    private void content() {
        if (emptyUpdates == 0) {
            return; // before the first update, or the current update's frame line is out already
        }
        idle(emptyUpdates - 1);
        write("frame");
        newline();
        emptyUpdates = 0;
    }

    private void idle(long updates) {
        if (updates > 0) {
            write("idle ");
            write(Long.toString(updates));
            newline();
        }
    }

    /**
     * Writes out everything but the current update, which may still be fed.
     *
     * @throws IOException the first write that failed, now or before
     */
    @Override
    public void flush() throws IOException {
        if (emptyUpdates > 1) {
            idle(emptyUpdates - 1);
            emptyUpdates = 1;
        }
        if (failure == null) {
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
     * Ends the recording, with the idle updates at its end, and closes the writer.
     *
     * @throws IOException the first write that failed, now or before
     */
    @Override
    public void close() throws IOException {
        idle(emptyUpdates);
        emptyUpdates = 0;
        try {
            out.close();
        } catch (IOException e) {
            if (failure == null) {
                failure = e;
            }
        }
        if (failure != null) {
            throw failure;
        }
    }

    /** A decimal int, through a buffer of this recorder's own rather than a new string. */
    private void number(int value) {
        int at = digits.length;
        long rest = Math.abs((long) value);
        do {
            digits[--at] = (char) ('0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        if (value < 0) {
            digits[--at] = '-';
        }
        if (failure == null) {
            try {
                out.write(digits, at, digits.length - at);
            } catch (IOException e) {
                failure = e;
            }
        }
    }

    private void escaped(String text) {
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (c == '\\') {
                write("\\\\");
            } else if (c >= 0x20 && c <= 0x7E) {
                write(c);
            } else {
                write(String.format("\\u%04x", (int) c));
            }
        }
    }

    private void newline() {
        write('\n');
    }

    private void write(String text) {
        if (failure == null) {
            try {
                out.write(text);
            } catch (IOException e) {
                failure = e;
            }
        }
    }

    private void write(char c) {
        if (failure == null) {
            try {
                out.write(c);
            } catch (IOException e) {
                failure = e;
            }
        }
    }
}
