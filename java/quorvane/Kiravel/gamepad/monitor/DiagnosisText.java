package quorvane.Kiravel.gamepad.monitor;

import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import quorvane.Kiravel.gamepad.GamepadDiagnosis;

/** The diagnosis's findings as text lines within a width: for --diagnose and the no-controller screen. */
final class DiagnosisText {
    private static final String CONTINUATION = "    ";

    private DiagnosisText() {
    }

    /**
     * Each finding as "kind: sentence", wrapped at spaces to {@code width} columns, its
     * continuation lines indented.
     */
    static List<String> lines(List<GamepadDiagnosis.Finding> findings, int width) {
        List<String> lines = new ArrayList<>();
        for (GamepadDiagnosis.Finding finding : findings) {
            wrap(label(finding.kind()) + ": " + finding.text(), width, lines);
        }
        return lines;
    }

    /** The kind as a program tests it, in lower case with spaces: "unreadable node". */
    static String label(GamepadDiagnosis.Kind kind) {
        return kind.name().toLowerCase(Locale.ROOT).replace('_', ' ');
    }

    private static void wrap(String text, int width, List<String> lines) {
        String prefix = "";
        String rest = text;
        while (prefix.length() + rest.length() > width) {
            int room = Math.max(1, width - prefix.length());
            int cut = rest.lastIndexOf(' ', room);
            if (cut <= 0) {
                cut = rest.indexOf(' ', room); // a word longer than the line: keep it whole
                if (cut < 0) {
                    break;
                }
            }
            lines.add(prefix + rest.substring(0, cut));
            rest = rest.substring(cut + 1);
            prefix = CONTINUATION;
        }
        lines.add(prefix + rest);
    }
}
