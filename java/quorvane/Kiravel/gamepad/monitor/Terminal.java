package quorvane.Kiravel.gamepad.monitor;

import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;

/** Whether standard output is a terminal that takes escapes, its size, and the few ANSI escapes the live view redraws with. */
final class Terminal {
    static final String HIDE_CURSOR = "\033[?25l";
    static final String SHOW_CURSOR = "\033[?25h";
    static final String CLEAR_SCREEN = "\033[2J";
    static final String HOME = "\033[H";
    static final String CLEAR_TO_LINE_END = "\033[K";
    static final String CLEAR_BELOW = "\033[J";

    /** A terminal's size; 0 for what could not be told. */
    record Size(int rows, int columns) {
    }

    private Terminal() {
    }

    /**
     * Whether the live view may redraw in place: standard output is a terminal, whatever
     * standard input is, and {@code TERM} does not say that it takes no escapes. Java's own
     * console test needs standard input to be a terminal too, so this asks Linux which file
     * descriptor 1 is.
     */
    static boolean takesEscapes() {
        return takesEscapes(System.getenv("TERM"), Paths.get("/proc/self/fd/1"));
    }

    static boolean takesEscapes(String term, Path stdout) {
        if (term == null || term.isEmpty() || term.equals("dumb")) {
            return false;
        }
        try {
            String target = Files.readSymbolicLink(stdout).toString();
            return target.startsWith("/dev/pts/") || target.startsWith("/dev/tty") || target.startsWith("/dev/console");
        } catch (IOException | UnsupportedOperationException e) {
            return false;
        }
    }

    /** The terminal's size as {@code stty size} reads it from /dev/tty. Java has no call of its own for it. */
    static Size size() {
        try {
            Process stty = new ProcessBuilder("stty", "size")
                    .redirectInput(new File("/dev/tty"))
                    .redirectError(ProcessBuilder.Redirect.DISCARD)
                    .start();
            // Waited for first, with its bound: reading first would wait for as long as stty runs.
            // Its answer is a few bytes, far less than a pipe holds, so it never waits on the read.
            if (!stty.waitFor(1, TimeUnit.SECONDS)) {
                stty.destroyForcibly();
                return new Size(0, 0);
            }
            String answer;
            try (InputStream in = stty.getInputStream()) {
                answer = new String(in.readAllBytes(), StandardCharsets.US_ASCII).trim();
            }
            if (stty.exitValue() != 0) {
                return new Size(0, 0);
            }
            String[] rowsAndColumns = answer.split("\\s+");
            return rowsAndColumns.length == 2
                    ? new Size(Integer.parseInt(rowsAndColumns[0]), Integer.parseInt(rowsAndColumns[1]))
                    : new Size(0, 0);
        } catch (IOException | NumberFormatException e) {
            return new Size(0, 0);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return new Size(0, 0);
        }
    }

    /**
     * A frame cut to fit {@code rows} (0: no limit). A frame taller than the terminal would
     * scroll it on every redraw, so the lines that do not fit give way to one that says so; the
     * last row stays empty for the cursor.
     */
    static List<String> fit(List<String> lines, int rows) {
        if (rows <= 1 || lines.size() < rows) {
            return lines;
        }
        List<String> fitted = new ArrayList<>(lines.subList(0, rows - 2));
        fitted.add("... " + (lines.size() - rows + 2) + " more lines: make the terminal taller");
        return fitted;
    }

    /** One frame that overwrites the previous one in place: home, each line cleared to its end. */
    static String redraw(List<String> lines) {
        StringBuilder out = new StringBuilder(HOME);
        for (String line : lines) {
            out.append(line).append(CLEAR_TO_LINE_END).append('\n');
        }
        return out.append(CLEAR_BELOW).toString();
    }
}
