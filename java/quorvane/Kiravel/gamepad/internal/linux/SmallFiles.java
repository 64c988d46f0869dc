package quorvane.Kiravel.gamepad.internal.linux;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;

/** Reading the small text files of sysfs, /proc and /etc, for the diagnosis and for the loader's user id. */
public final class SmallFiles {
    private SmallFiles() {
    }

    /** The whole of a small text file, or null when it cannot be read. */
    public static String read(Path file) {
        try {
            return new String(Files.readAllBytes(file), StandardCharsets.UTF_8);
        } catch (IOException | SecurityException e) {
            return null;
        }
    }

    /** The value of {@code key=} on a line of {@code text}, or null. */
    public static String field(String text, String key) {
        if (text == null) {
            return null;
        }
        for (String line : text.split("\n")) {
            if (line.startsWith(key)) {
                return line.substring(key.length()).trim();
            }
        }
        return null;
    }

    /**
     * The id at {@code index} among the whitespace-separated words of {@code text} (the words
     * after "Uid:" in /proc's status, say), or -1 when there is none or it is no number. Scanned
     * by hand: the loader calls it before the native is bound, where a regular expression costs.
     */
    public static int idField(String text, int index) {
        if (text == null) {
            return -1;
        }
        int at = 0;
        for (int word = 0; ; word++) {
            while (at < text.length() && Character.isWhitespace(text.charAt(at))) {
                at++;
            }
            int end = at;
            while (end < text.length() && !Character.isWhitespace(text.charAt(end))) {
                end++;
            }
            if (end == at) {
                return -1;
            }
            if (word == index) {
                return parseId(text.substring(at, end));
            }
            at = end;
        }
    }

    public static int parseId(String text) {
        try {
            return Integer.parseInt(text.trim());
        } catch (NumberFormatException e) {
            return -1;
        }
    }

    /** The name of {@code id} in the text of a passwd- or group-shaped file (name:x:id:...), or null. */
    static String nameOf(String text, int id) {
        if (text == null || id < 0) {
            return null;
        }
        for (String line : text.split("\n")) {
            String[] fields = line.split(":", -1);
            if (fields.length > 2 && parseId(fields[2]) == id) {
                return fields[0];
            }
        }
        return null;
    }
}
