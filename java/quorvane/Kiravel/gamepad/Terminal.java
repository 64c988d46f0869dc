package quorvane.Kiravel.gamepad;

import java.io.Console;
import java.lang.reflect.Method;
import java.util.List;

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

    /** One frame that overwrites the previous one in place: home, each line cleared to its end. */
    static String redraw(List<String> lines) {
        StringBuilder out = new StringBuilder(HOME);
        for (String line : lines) {
            out.append(line).append(CLEAR_TO_LINE_END).append('\n');
        }
        return out.append(CLEAR_BELOW).toString();
    }
}
