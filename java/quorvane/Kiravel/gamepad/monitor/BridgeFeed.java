package quorvane.Kiravel.gamepad.monitor;

import quorvane.Kiravel.gamepad.DesktopGamepads;

/** Feeds the monitor's state from the bridge, for the terminal view and the window alike. */
final class BridgeFeed {
    /** Records taken per poll call; the loop polls again while the array comes back full. */
    static final int RECORDS_PER_POLL = 64;

    private static final int[] NO_RECORDS = new int[0];

    private BridgeFeed() {
    }

    /**
     * One update of the state: polls until SDL's queue is empty, applying every record to
     * {@code state}, showing it to the pretend session, and, with {@code lines} given, appending
     * its event line there. A new controller's name is asked for at once, while the bridge
     * surely still holds it.
     */
    static void drain(int[] records, MonitorState state, PretendSession session, StringBuilder lines, long now) {
        state.pads.update(NO_RECORDS, 0);
        int count;
        do {
            count = DesktopGamepads.poll(records);
            for (int at = 0; at < count * DesktopGamepads.RECORD_INTS; at += DesktopGamepads.RECORD_INTS) {
                int kind = records[at];
                int id = records[at + 1];
                state.apply(kind, id, records[at + 2], records[at + 3]);
                if (kind == DesktopGamepads.RECORD_ADDED) {
                    state.pads.setName(id, DesktopGamepads.name(id));
                }
                if (session != null) {
                    session.observe(kind, id, now);
                }
                eventLine(records, at, state, lines);
            }
        } while (count == RECORDS_PER_POLL);
    }

    /** With {@code lines} given, appends the event line of the record at {@code at}. */
    static void eventLine(int[] records, int at, MonitorState state, StringBuilder lines) {
        if (lines == null) {
            return;
        }
        int kind = records[at];
        int id = records[at + 1];
        int slot = kind == DesktopGamepads.RECORD_ADDED ? state.pads.slotOf(id) : -1;
        String name = slot >= 0 ? state.pads.name(slot) : null;
        lines.append(EventLines.format(kind, id, records[at + 2], records[at + 3], name)).append('\n');
    }
}
