package quorvane.Kiravel.gamepad.internal.linux;

import java.io.FileInputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/** Reading the small text files of sysfs, /proc and /etc, for the diagnosis and for the loader's user id. */
public final class SmallFiles {
    private SmallFiles() {
    }

    /** The whole of a small text file, or null when it cannot be read. */
    public static String read(Path file) {
        try (FileInputStream in = new FileInputStream(file.toFile())) {
            return new String(in.readAllBytes(), StandardCharsets.UTF_8);
        } catch (IOException | RuntimeException e) {
            return null;
        }
    }

    /** The value of {@code key=} on a line of {@code text}, or null. */
    public static String field(String text, String key) {
        if (text == null) {
            return null;
        }
        // Found by position, not by splitting the text into lines: the loader asks this of
        // /proc's status before the native is bound, where each line made a String costs.
        for (int start = 0; start < text.length(); ) {
            int end = text.indexOf('\n', start);
            if (end < 0) {
                end = text.length();
            }
            if (text.startsWith(key, start)) {
                return text.substring(start + key.length(), end).trim();
            }
            start = end + 1;
        }
        return null;
    }

    /**
     * The id at {@code index} among the whitespace-separated words of {@code text} (the words
     * after "Uid:" in /proc's status, say), or -1 when there is none or it is no number. Split by
     * {@link #words}, by hand: the loader calls it before the native is bound.
     */
    public static int idField(String text, int index) {
        if (text == null) {
            return -1;
        }
        String[] words = words(text);
        return index < words.length ? parseId(words[index]) : -1;
    }

    /** The whitespace-separated words of {@code text}, none for a blank one; split by hand, as a regular expression costs a cold JVM. */
    public static String[] words(String text) {
        List<String> words = new ArrayList<>();
        for (int at = 0, end; at < text.length(); at = end) {
            while (at < text.length() && Character.isWhitespace(text.charAt(at))) {
                at++;
            }
            end = at;
            while (end < text.length() && !Character.isWhitespace(text.charAt(end))) {
                end++;
            }
            if (end > at) {
                words.add(text.substring(at, end));
            }
        }
        return words.toArray(new String[0]);
    }

    /** A decimal number as Integer.parseInt reads it, or -1 when it is none; read by hand, as the loader asks it too. */
    public static int parseId(String text) {
        String digits = text.trim();
        boolean negative = digits.startsWith("-");
        int from = negative || digits.startsWith("+") ? 1 : 0;
        if (from == digits.length()) {
            return -1;
        }
        long value = 0;
        for (int i = from; i < digits.length(); i++) {
            char c = digits.charAt(i);
            value = value * 10 + (c - '0');
            if (c < '0' || c > '9' || value > Integer.MAX_VALUE + 1L) {
                return -1;
            }
        }
        value = negative ? -value : value;
        return value > Integer.MAX_VALUE ? -1 : (int) value;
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
