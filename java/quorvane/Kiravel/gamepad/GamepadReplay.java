package quorvane.Kiravel.gamepad;

import java.io.BufferedReader;
import java.io.Closeable;
import java.io.IOException;
import java.io.Reader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;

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
 * <p>Reading allocates; a replay is for tests and for reproducing bug reports, not for a game
 * loop's hot path. Not thread-safe.
 */
public final class GamepadReplay implements Closeable {
    private static final int[] NO_RECORDS = new int[0];

    private final BufferedReader in;
    private int lineNumber = 1;
    /** A frame or idle line read ahead: it starts the next update. */
    private String ahead;
    private long idleLeft;
    /** Records copied by the current {@link #next(GamepadState, int[])}. */
    private int copied;

    /**
     * A replay reading from {@code in}, which it closes with itself.
     *
     * @param in a recording, starting with its header line
     * @throws IOException when reading fails, or the first line is not {@value GamepadRecorder#HEADER}
     */
    public GamepadReplay(Reader in) throws IOException {
        this.in = in instanceof BufferedReader ? (BufferedReader) in : new BufferedReader(in);
        String header = this.in.readLine();
        if (!GamepadRecorder.HEADER.equals(header)) {
            throw new IOException("not a recording of GamepadState's: the first line is not \""
                    + GamepadRecorder.HEADER + "\"");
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
        BufferedReader reader = Files.newBufferedReader(file, StandardCharsets.US_ASCII);
        try {
            return new GamepadReplay(reader);
        } catch (IOException e) {
            reader.close();
            throw e;
        }
    }

    /**
     * Plays the next recorded update into {@code pads}: starts an update and feeds it what the
     * recorded state was fed in that update. The first call also feeds what came before the
     * recorded state's first update.
     *
     * @param pads the state to feed; normally a new one, or the one the previous calls fed
     * @return true when an update was played; false at the end of the recording, with nothing
     *     played (except, on a first call, what came before a first update)
     * @throws IOException when reading fails, or at a line that is not of the format, naming it
     */
    public boolean next(GamepadState pads) throws IOException {
        return play(pads, null);
    }

    /**
     * Plays the next recorded update into {@code pads} as {@link #next(GamepadState)} does, and
     * copies the records it fed into {@code records}, for a tool that shows them.
     *
     * @param pads the state to feed
     * @param records where the update's records go, four ints each, as many as fit; those past
     *     its room are fed but not copied
     * @return the number of records copied, or -1 at the end of the recording
     * @throws IOException when reading fails, or at a line that is not of the format, naming it
     */
    public int next(GamepadState pads, int[] records) throws IOException {
        copied = 0;
        return play(pads, records) ? copied : -1;
    }

    private boolean play(GamepadState pads, int[] copy) throws IOException {
        if (idleLeft > 0) {
            idleLeft--;
            pads.update(NO_RECORDS, 0);
            return true;
        }
        boolean begun = false;
        while (true) {
            String line = ahead != null ? ahead : readLine();
            ahead = null;
            if (line == null) {
                return begun;
            }
            boolean frame = line.equals("frame");
            boolean idle = line.startsWith("idle ");
            if (frame || idle) {
                if (begun) {
                    ahead = line;
                    return true;
                }
                pads.update(NO_RECORDS, 0);
                if (idle) {
                    idleLeft = idleCount(line.substring("idle ".length())) - 1;
                    return true;
                }
                begun = true;
            } else if (line.equals("clear")) {
                pads.clear();
            } else if (line.startsWith("name ")) {
                name(pads, line.substring("name ".length()));
            } else if (!line.startsWith("#")) {
                record(pads, line, copy);
            }
        }
    }

    private String readLine() throws IOException {
        String line = in.readLine();
        if (line != null) {
            lineNumber++;
        }
        return line;
    }

    private void record(GamepadState pads, String line, int[] copy) throws IOException {
        String[] words = line.split(" ", -1);
        if (words.length != DesktopGamepads.RECORD_INTS) {
            throw malformed("a record is four ints", line);
        }
        int[] record = new int[DesktopGamepads.RECORD_INTS];
        for (int i = 0; i < record.length; i++) {
            record[i] = integer(words[i], line);
        }
        pads.apply(record[0], record[1], record[2], record[3]);
        if (copy != null && (copied + 1) * DesktopGamepads.RECORD_INTS <= copy.length) {
            System.arraycopy(record, 0, copy, copied++ * DesktopGamepads.RECORD_INTS, DesktopGamepads.RECORD_INTS);
        }
    }

    private void name(GamepadState pads, String rest) throws IOException {
        int space = rest.indexOf(' ');
        int id = integer(space < 0 ? rest : rest.substring(0, space), "name " + rest);
        pads.setName(id, space < 0 ? null : unescaped(rest.substring(space + 1)));
    }

    private long idleCount(String text) throws IOException {
        try {
            long updates = Long.parseLong(text);
            if (updates >= 1) {
                return updates;
            }
        } catch (NumberFormatException e) {
            // reported below, with the line
        }
        throw malformed("idle takes a count of at least 1", "idle " + text);
    }

    private int integer(String word, String line) throws IOException {
        try {
            return Integer.parseInt(word);
        } catch (NumberFormatException e) {
            throw malformed("\"" + word + "\" is not an int", line);
        }
    }

    /** A name as the recorder escaped it: {@code \\} for a backslash, <code>&#92;u</code>XXXX for the rest. */
    private String unescaped(String text) throws IOException {
        StringBuilder name = new StringBuilder(text.length());
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (c != '\\') {
                name.append(c);
            } else if (text.startsWith("\\", i + 1)) {
                name.append('\\');
                i++;
            } else if (text.startsWith("u", i + 1) && i + 6 <= text.length()) {
                try {
                    name.append((char) Integer.parseInt(text.substring(i + 2, i + 6), 16));
                } catch (NumberFormatException e) {
                    throw malformed("a bad escape in a name", text);
                }
                i += 5;
            } else {
                throw malformed("a bad escape in a name", text);
            }
        }
        return name.toString();
    }

    private IOException malformed(String problem, String line) {
        return new IOException("line " + lineNumber + " of the recording: " + problem + ": " + line);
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
