package quorvane.Kiravel.gamepad.monitor;

/**
 * When the monitor shows each update of a recording: as long after the one before as the
 * recording says, so that it plays at the pace it was made, except that a pause longer than
 * {@value #LONGEST_WAIT_MILLIS} ms (a game stopped in a debugger, a recording with a hostile
 * time) is shown as that long.
 */
final class ReplayPace {
    /** The longest wait between two updates shown. */
    static final long LONGEST_WAIT_MILLIS = 1000;

    private long lastMillis = -1;
    private long dueNanos;

    /**
     * The moment to show an update.
     *
     * @param millis when the update began in the recording, never less than the update before
     * @return nanoseconds after the first update is shown: 0 for the first
     */
    long due(long millis) {
        if (lastMillis >= 0) {
            dueNanos += Math.min(millis - lastMillis, LONGEST_WAIT_MILLIS) * 1_000_000L;
        }
        lastMillis = millis;
        return dueNanos;
    }
}
