package quorvane.Kiravel.gamepad.monitor;

import java.util.ArrayList;
import java.util.Collection;
import java.util.List;
import quorvane.Kiravel.gamepad.DesktopGamepads;
import quorvane.Kiravel.gamepad.GamepadAxis;
import quorvane.Kiravel.gamepad.GamepadButton;
import quorvane.Kiravel.gamepad.GamepadState;
import quorvane.Kiravel.gamepad.GamepadType;

/** Lays the monitor's state out as plain text lines, one panel per controller, within a width. */
final class LiveView {
    /** The width when it is not known, as when the output is not a terminal. */
    static final int DEFAULT_WIDTH = 78;
    /** Cells of an axis bar at most; odd, so that a stick at rest sits on the middle cell. */
    static final int BAR_CELLS = 33;
    /** Cells of an axis bar at least, below which lines are only cut. */
    static final int MIN_BAR_CELLS = 5;
    /** What an axis line holds before its bar: indent, name, value and a space. */
    private static final int AXIS_LABEL_WIDTH = 24;

    private LiveView() {
    }

    /** What an empty table says, watching real controllers, the pretend one, or a recording. */
    static final String NONE_LIVE = "No controller connected. Plug one in, or run with --pretend.";
    static final String NONE_PRETEND = "No controller connected.";
    static final String NONE_REPLAY = "No controller connected at this point of the recording.";

    /** The frame for a terminal {@code width} columns wide (no line is longer), saying {@code none} when no controller is connected. */
    static List<String> frame(MonitorState state, String status, int width, String none) {
        List<String> lines = new ArrayList<>();
        GamepadState pads = state.pads;
        int count = pads.count();
        lines.add("Kiravel gamepad monitor   " + count + (count == 1 ? " controller" : " controllers")
                + "   Ctrl-C quits");
        lines.add(status == null ? "" : status);
        lines.add("");
        if (count == 0) {
            lines.add(none);
            lines.add("");
            if (!state.findings.isEmpty()) {
                lines.addAll(DiagnosisText.lines(state.findings, width));
                lines.add("");
            }
        }
        int cells = barCells(width);
        for (int slot = 0; slot < GamepadState.MAX_CONTROLLERS; slot++) {
            if (pads.isConnected(slot)) {
                panel(pads, slot, cells, lines);
            }
        }
        lines.add(rawLine(state.recent(), width));
        lines.replaceAll(line -> line.length() <= width ? line : line.substring(0, width));
        return lines;
    }

    /** The widest odd bar that fits beside an axis label in {@code width}, within the bounds. */
    static int barCells(int width) {
        int cells = Math.max(MIN_BAR_CELLS, Math.min(BAR_CELLS, width - AXIS_LABEL_WIDTH - 2));
        return cells % 2 == 1 ? cells : cells - 1;
    }

    private static void panel(GamepadState pads, int slot, int cells, List<String> lines) {
        String name = pads.name(slot);
        lines.add("== controller " + Integer.toUnsignedString(pads.id(slot)) + ": "
                + (name == null ? "(no name)" : name));
        lines.add("   " + EventLines.vendorProduct(pads.vendor(slot), pads.product(slot))
                + "   type " + GamepadType.name(pads.type(slot)));
        StringBuilder pressed = new StringBuilder("   pressed:");
        long down = pads.buttonsDown(slot);
        if (down == 0) {
            pressed.append(" none");
        }
        for (int b = 0; b < Long.SIZE; b++) {
            if ((down & (1L << b)) != 0) {
                pressed.append(' ').append(GamepadButton.name(b));
            }
        }
        lines.add(pressed.toString());
        for (int axis = 0; axis < GamepadAxis.COUNT; axis++) {
            int value = pads.rawAxis(slot, axis);
            lines.add(String.format("   %-13s %6d %s", GamepadAxis.name(axis), value,
                    GamepadAxis.isTrigger(axis) ? triggerBar(value, cells) : stickBar(value, cells)));
        }
        lines.add("");
    }

    /** A stick: '|' marks the centre, '#' fills from the centre out to the position. */
    static String stickBar(int value, int cells) {
        int centre = cells / 2;
        int position = (int) Math.round((clamp(value, -32768, 32767) + 32768) * (cells - 1) / 65535.0);
        StringBuilder bar = new StringBuilder("[");
        for (int cell = 0; cell < cells; cell++) {
            boolean filled = position < centre ? cell >= position && cell < centre
                    : cell > centre && cell <= position;
            bar.append(cell == centre ? '|' : filled ? '#' : '.');
        }
        return bar.append(']').toString();
    }

    /** A trigger: '#' fills from the left, all of it at 32767. */
    static String triggerBar(int value, int cells) {
        int filled = (int) Math.round(clamp(value, 0, 32767) * cells / 32767.0);
        StringBuilder bar = new StringBuilder("[");
        for (int cell = 0; cell < cells; cell++) {
            bar.append(cell < filled ? '#' : '.');
        }
        return bar.append(']').toString();
    }

    /** The newest raw records that fit on one line of {@code width}, oldest of them first. */
    private static String rawLine(Collection<int[]> recent, int width) {
        List<String> shown = new ArrayList<>();
        int used = "raw records:".length();
        int[][] records = recent.toArray(new int[0][]);
        for (int i = records.length - 1; i >= 0; i--) {
            int[] r = records[i];
            // An added record's first word packs vendor and product: hex shows the two halves.
            String first = r[0] == DesktopGamepads.RECORD_ADDED ? String.format("0x%08x", r[2]) : Integer.toString(r[2]);
            String text = " [" + r[0] + " " + Integer.toUnsignedString(r[1]) + " " + first + " " + r[3] + "]";
            if (used + text.length() > width) {
                break;
            }
            shown.add(0, text);
            used += text.length();
        }
        return "raw records:" + (shown.isEmpty() ? " none yet" : String.join("", shown));
    }

    private static int clamp(int value, int low, int high) {
        return Math.max(low, Math.min(high, value));
    }
}
