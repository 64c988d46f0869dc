package quorvane.Kiravel.gamepad;

import java.util.ArrayList;
import java.util.Collection;
import java.util.List;

/** Lays the monitor's state out as plain text lines, one panel per controller. */
final class LiveView {
    /** Lines are kept within this width so that a standard terminal never wraps them. */
    static final int WIDTH = 78;
    /** Cells of an axis bar; odd, so that a stick at rest sits on the middle cell. */
    static final int BAR_CELLS = 33;

    private LiveView() {
    }

    static List<String> frame(MonitorState state, String status) {
        List<String> lines = new ArrayList<>();
        Collection<PadState> pads = state.pads();
        int count = pads.size();
        lines.add("Kiravel gamepad monitor   " + count + (count == 1 ? " controller" : " controllers")
                + "   Ctrl-C quits");
        lines.add(status == null ? "" : status);
        lines.add("");
        if (pads.isEmpty()) {
            lines.add("No controller connected. Plug one in, or run with --pretend.");
            lines.add("");
        }
        for (PadState pad : pads) {
            panel(pad, lines);
        }
        lines.add(clip(rawLine(state.recent())));
        return lines;
    }

    private static void panel(PadState pad, List<String> lines) {
        lines.add(clip("== controller " + Integer.toUnsignedString(pad.id) + ": "
                + (pad.name == null ? "(no name)" : pad.name)));
        lines.add("   " + EventLines.vendorProduct(pad.vendorProduct) + "   type " + SdlNames.type(pad.type));
        StringBuilder pressed = new StringBuilder("   pressed:");
        if (pad.pressed.isEmpty()) {
            pressed.append(" none");
        }
        for (int b = pad.pressed.nextSetBit(0); b >= 0; b = pad.pressed.nextSetBit(b + 1)) {
            pressed.append(' ').append(SdlNames.button(b));
        }
        lines.add(clip(pressed.toString()));
        for (int axis = 0; axis < pad.axes.length; axis++) {
            int value = pad.axes[axis];
            lines.add(String.format("   %-13s %6d %s", SdlNames.axis(axis), value,
                    axis < SdlNames.FIRST_TRIGGER_AXIS ? stickBar(value) : triggerBar(value)));
        }
        lines.add("");
    }

    /** A stick: '|' marks the centre, '#' fills from the centre out to the position. */
    static String stickBar(int value) {
        int centre = BAR_CELLS / 2;
        int position = (int) Math.round((clamp(value, -32768, 32767) + 32768) * (BAR_CELLS - 1) / 65535.0);
        StringBuilder bar = new StringBuilder("[");
        for (int cell = 0; cell < BAR_CELLS; cell++) {
            boolean filled = position < centre ? cell >= position && cell < centre
                    : cell > centre && cell <= position;
            bar.append(cell == centre ? '|' : filled ? '#' : '.');
        }
        return bar.append(']').toString();
    }

    /** A trigger: '#' fills from the left, all of it at 32767. */
    static String triggerBar(int value) {
        int filled = (int) Math.round(clamp(value, 0, 32767) * BAR_CELLS / 32767.0);
        StringBuilder bar = new StringBuilder("[");
        for (int cell = 0; cell < BAR_CELLS; cell++) {
            bar.append(cell < filled ? '#' : '.');
        }
        return bar.append(']').toString();
    }

    /** The newest raw records that fit on one line, oldest of them first. */
    private static String rawLine(Collection<int[]> recent) {
        List<String> shown = new ArrayList<>();
        int used = "raw records:".length();
        int[][] records = recent.toArray(new int[0][]);
        for (int i = records.length - 1; i >= 0; i--) {
            int[] r = records[i];
            // An added record's first word packs vendor and product: hex shows the two halves.
            String first = r[0] == DesktopGamepads.RECORD_ADDED ? String.format("0x%08x", r[2]) : Integer.toString(r[2]);
            String text = " [" + r[0] + " " + Integer.toUnsignedString(r[1]) + " " + first + " " + r[3] + "]";
            if (used + text.length() > WIDTH) {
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

    private static String clip(String line) {
        return line.length() <= WIDTH ? line : line.substring(0, WIDTH);
    }
}
