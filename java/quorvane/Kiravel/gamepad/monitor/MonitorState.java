package quorvane.Kiravel.gamepad.monitor;

import java.util.ArrayDeque;
import java.util.Collection;
import java.util.List;
import quorvane.Kiravel.gamepad.GamepadDiagnosis;
import quorvane.Kiravel.gamepad.GamepadState;

/** Every connected controller in its slot, and the last few raw records. */
final class MonitorState {
    /** Raw records kept for the view's bottom line. */
    static final int RECENT_RECORDS = 8;

    final GamepadState pads;
    private final ArrayDeque<int[]> recent = new ArrayDeque<>();
    /** Why no controller shows up, as last diagnosed while none was connected; empty otherwise. */
    List<GamepadDiagnosis.Finding> findings = List.of();

    MonitorState(GamepadState pads) {
        this.pads = pads;
    }

    /**
     * Applies one record. Records for a controller that was never announced still show among
     * the recent records but change no panel.
     */
    void apply(int kind, int id, int first, int second) {
        note(kind, id, first, second);
        pads.apply(kind, id, first, second);
    }

    /** Keeps a record among the recent ones, for a record that reached the state another way. */
    void note(int kind, int id, int first, int second) {
        if (recent.size() == RECENT_RECORDS) {
            recent.removeFirst();
        }
        recent.addLast(new int[] {kind, id, first, second});
    }

    /** The recent raw records, oldest first, four ints each. */
    Collection<int[]> recent() {
        return recent;
    }
}
