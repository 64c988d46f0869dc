package quorvane.Kiravel.gamepad.monitor;

import java.awt.GraphicsEnvironment;

/**
 * Whether a window can be opened at all, asked before anything else starts: the module that
 * draws windows must be there (the library's module does not require it, so that a game's
 * runtime image need not carry it) and a display must be.
 */
final class WindowCheck {
    static final String DESKTOP_MODULE = "java.desktop";
    private static final String TERMINAL = "; run without --window for the terminal monitor";

    private WindowCheck() {
    }

    /** Why no window can be opened, in one line; null when one can. */
    static String problem() {
        if (ModuleLayer.boot().findModule(DESKTOP_MODULE).isEmpty()) {
            // Touching an AWT class here would throw: the check is by name only.
            return "the window needs the " + DESKTOP_MODULE + " module, which this Java runtime lacks or was not given"
                    + " (java --add-modules " + DESKTOP_MODULE + ")" + TERMINAL;
        }
        return GraphicsEnvironment.isHeadless() ? noDisplay(headlessReason()) : null;
    }

    /** The line for a display that cannot be reached, with AWT's reason. */
    static String noDisplay(String reason) {
        // AWT's own reasons run over several lines.
        return "no display to open a window on (" + reason.strip().replaceAll("\\s+", " ") + ")" + TERMINAL;
    }

    private static String headlessReason() {
        if (Boolean.getBoolean("java.awt.headless")) {
            return "java.awt.headless is true";
        }
        // A runtime without AWT's X11 library (a headless one) is headless whatever DISPLAY says.
        return System.getenv("DISPLAY") == null ? "DISPLAY is not set"
                : "this Java runtime has no display support; on Debian, openjdk-17-jre adds it";
    }
}
