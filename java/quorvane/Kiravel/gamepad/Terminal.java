package quorvane.Kiravel.gamepad;

import java.io.Console;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.lang.reflect.Method;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;

/** Whether standard output is a terminal, and the few ANSI escapes the live view redraws with. */
final class Terminal {
    static final String HIDE_CURSOR = "\033[?25l";
    static final String SHOW_CURSOR = "\033[?25h";
    static final String CLEAR_SCREEN = "\033[2J";
    static final String HOME = "\033[H";
    static final String CLEAR_TO_LINE_END = "\033[K";
    static final String CLEAR_BELOW = "\033[J";

    private Terminal() {
    }

    /**
     * Up to JDK 21 the JVM hands out a console only when standard input and output are both a
     * terminal. From JDK 22 it may hand one out for redirected output too, and says which it is
     * through Console.isTerminal(), looked up by reflection so that this compiles for JDK 17.
     */
    static boolean stdoutIsTerminal() {
        Console console = System.console();
        if (console == null) {
            return false;
        }
        Method isTerminal;
        try {
            isTerminal = Console.class.getMethod("isTerminal");
        } catch (NoSuchMethodException e) {
            return true;
        }
        try {
            return Boolean.TRUE.equals(isTerminal.invoke(console));
        } catch (ReflectiveOperationException | RuntimeException e) {
            return false;
        }
    }

    /**
     * The terminal's height in rows as {@code stty size} reads it from /dev/tty, or 0 when that
     * cannot be told. Java has no call of its own for it.
     */
    static int rows() {
        try {
            Process stty = new ProcessBuilder("stty", "size")
                    .redirectInput(new File("/dev/tty"))
                    .redirectError(ProcessBuilder.Redirect.DISCARD)
                    .start();
            String answer;
            try (InputStream in = stty.getInputStream()) {
                answer = new String(in.readAllBytes(), StandardCharsets.US_ASCII).trim();
            }
            if (!stty.waitFor(1, TimeUnit.SECONDS) || stty.exitValue() != 0) {
                stty.destroy();
                return 0;
            }
            String[] rowsAndColumns = answer.split("\\s+");
            return rowsAndColumns.length == 2 ? Integer.parseInt(rowsAndColumns[0]) : 0;
        } catch (IOException | NumberFormatException e) {
            return 0;
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return 0;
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
