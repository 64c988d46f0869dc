package quorvane.Kiravel.gamepad;

import java.util.ArrayDeque;
import java.util.Collection;
import java.util.LinkedHashMap;
import java.util.Map;

/** Every connected controller in order of arrival, and the last few raw records. */
final class MonitorState {
    /** Raw records kept for the view's bottom line. */
    static final int RECENT_RECORDS = 8;

    private final Map<Integer, PadState> pads = new LinkedHashMap<>();
    private final ArrayDeque<int[]> recent = new ArrayDeque<>();

    /**
     * Applies one record. {@code name} is the controller's name, looked up while the added record
     * was fresh (null for other kinds or when there is none). Records for a controller that was
     * never announced still show among the recent records but change no panel.
     */
    void apply(int kind, int id, int first, int second, String name) {
        if (recent.size() == RECENT_RECORDS) {
            recent.removeFirst();
        }
        recent.addLast(new int[] {kind, id, first, second});
        switch (kind) {
            case DesktopGamepads.RECORD_ADDED:
                pads.put(id, new PadState(id, name, first, second));
                break;
            case DesktopGamepads.RECORD_REMOVED:
                pads.remove(id);
                break;
            case DesktopGamepads.RECORD_BUTTON: {
                PadState pad = pads.get(id);
                if (pad != null && first >= 0) {
                    pad.pressed.set(first, second != 0);
                }
                break;
            }
            case DesktopGamepads.RECORD_AXIS: {
                PadState pad = pads.get(id);
                if (pad != null && first >= 0 && first < pad.axes.length) {
                    pad.axes[first] = second;
                }
                break;
            }
            default:
                break;
        }
    }

    Collection<PadState> pads() {
        return pads.values();
    }

    /** The recent raw records, oldest first, four ints each. */
    Collection<int[]> recent() {
        return recent;
    }
}
