package quorvane.Kiravel.gamepad.monitor;

/**
 * When the monitor shows each update of a recording: as long after the one before as the
 * recording says, so that it plays at the pace it was made, with pauses shortened so that no
 * file, however its times were set, keeps the monitor waiting long: no update waits more than
 * {@value #LONGEST_WAIT_MILLIS} ms, and neither does a whole stretch of updates that were fed
 * nothing (a player away from the pad, an idle run of a million updates).
 */
final class ReplayPace {
    /** The longest wait before one update, and through one stretch without input. */
    static final long LONGEST_WAIT_MILLIS = 1000;

    private long lastMillis = -1;
    private long dueNanos;
    /** How long the current stretch of updates fed nothing has waited so far. */
    private long quietMillis;

    /**
     * The moment to show an update.
     *
     * @param millis when the update began in the recording, never less than the update before
     * @param quiet whether nothing was fed to it
     * @return nanoseconds after the first update is shown: 0 for the first
     */
    long due(long millis, boolean quiet) {
        if (lastMillis >= 0) {
            long wait = Math.min(millis - lastMillis, LONGEST_WAIT_MILLIS);
            if (quiet) {
                wait = Math.min(wait, LONGEST_WAIT_MILLIS - quietMillis);
                quietMillis += wait;
            } else {
                quietMillis = 0;
            }
            dueNanos += wait * 1_000_000L;
        }
        lastMillis = millis;
        return dueNanos;
    }
}
