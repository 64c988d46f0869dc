package quorvane.Kiravel.gamepad;

import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.function.LongFunction;

/**
 * Short scripts of frames fed to a GamepadState as records, for the menu helpers' tests. Frames
 * are separated by "|"; in each, space-separated words, applied in order:
 * <ul>
 * <li>{@code join}, {@code leave}: controller 1 arrives or leaves ({@code 2:join} for controller 2;
 *     the prefix works on every word);
 * <li>{@code +up}, {@code -up} and so on for the d-pad ({@code up down left right}), {@code +a},
 *     {@code -a} for the south button: pressed, released;
 * <li>{@code x=0.6}, {@code y=-0.55}: the left stick's axis at that fraction of full tilt;
 * <li>{@code @N}: this frame's time is N; otherwise it is the previous frame's plus 1, from 0.
 * </ul>
 * After each frame's update the given function reads the helper under test at that frame's time
 * and gives one word, and {@link #play} returns the words joined by spaces.
 */
final class MenuScript {
    private static final Map<String, Integer> BUTTONS = Map.of("up", GamepadButton.DPAD_UP, "down", GamepadButton.DPAD_DOWN,
            "left", GamepadButton.DPAD_LEFT, "right", GamepadButton.DPAD_RIGHT, "a", GamepadButton.SOUTH);

    private MenuScript() {
    }

    static String play(GamepadState pads, String script, LongFunction<String> read) {
        List<String> words = new ArrayList<>();
        long time = -1;
        for (String frame : script.split("\\|", -1)) {
            List<Integer> records = new ArrayList<>();
            time++;
            for (String word : frame.trim().split(" +")) {
                if (word.isEmpty()) {
                    continue;
                }
                if (word.startsWith("@")) {
                    time = Long.parseLong(word.substring(1));
                    continue;
                }
                int id = 1;
                if (word.length() > 2 && word.charAt(1) == ':') {
                    id = word.charAt(0) - '0';
                    word = word.substring(2);
                }
                records.addAll(record(id, word));
            }
            int[] array = records.stream().mapToInt(Integer::intValue).toArray();
            pads.update(array, array.length / DesktopGamepads.RECORD_INTS);
            words.add(read.apply(time));
        }
        return String.join(" ", words);
    }

    private static List<Integer> record(int id, String word) {
        if (word.equals("join")) {
            return List.of(DesktopGamepads.RECORD_ADDED, id, 0x045e028e, GamepadType.XBOX360);
        }
        if (word.equals("leave")) {
            return List.of(DesktopGamepads.RECORD_REMOVED, id, 0, 0);
        }
        if (word.startsWith("x=") || word.startsWith("y=")) {
            int raw = Math.round(Float.parseFloat(word.substring(2)) * 32767f);
            return List.of(DesktopGamepads.RECORD_AXIS, id, word.charAt(0) == 'x' ? GamepadAxis.LEFTX : GamepadAxis.LEFTY, raw);
        }
        Integer button = BUTTONS.get(word.substring(1));
        if (button == null || (word.charAt(0) != '+' && word.charAt(0) != '-')) {
            throw new IllegalArgumentException("no such script word: " + word);
        }
        return List.of(DesktopGamepads.RECORD_BUTTON, id, button, word.charAt(0) == '+' ? 1 : 0);
    }
}
