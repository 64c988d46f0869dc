package quorvane.Kiravel.gamepad;

/**
 * The timing of auto-repeat, slot by slot: a fresh press steps at once, a held input steps again
 * after the first delay and then at every interval while it stays held. Time is the caller's
 * own count, passed to each call: frames, nanoseconds, ticks, anything that does not go back.
 * Times are compared by their difference, so a clock that wraps, as {@link System#nanoTime()}
 * may, still works. Inputs are small numbers, 0 meaning nothing held.
 */
final class AutoRepeat {
    private final long delay;
    private final long interval;
    /** What each slot held at the last step, 0 for nothing. */
    private final int[] held = new int[GamepadState.MAX_CONTROLLERS];
    /** When each armed slot steps next, on the caller's clock. */
    private final long[] due = new long[GamepadState.MAX_CONTROLLERS];
    /** Slots, as bits, whose held input came from a fresh press and so repeats. */
    private int armed;

    AutoRepeat(long delay, long interval) {
        if (delay < 0 || interval <= 0) {
            throw new IllegalArgumentException("auto-repeat needs a first delay of 0 or more and an interval over 0, not "
                    + delay + " and " + interval);
        }
        this.delay = delay;
        this.interval = interval;
    }

    /**
     * One update of one slot.
     *
     * @param held what is held now, 0 for nothing
     * @param pressed what was freshly pressed in this update, 0 for nothing: it steps at once,
     *     even when it was let go again within the update
     * @param now the caller's time of this update
     * @return what steps in this update, 0 for nothing. An input held without a fresh press (held
     *     as the controller arrived, or before anything was watched) never steps until let go
     */
    int step(int slot, int held, int pressed, long now) {
        int bit = 1 << slot;
        int was = this.held[slot];
        this.held[slot] = held;
        if (pressed != 0) {
            armed = held != 0 ? armed | bit : armed & ~bit;
            due[slot] = now + delay;
            return pressed;
        }
        if (held != was) {
            armed &= ~bit;
            return 0;
        }
        if (held == 0 || (armed & bit) == 0 || now - due[slot] < 0) {
            return 0;
        }
        // On time the steps keep the interval; after a stall they pick up from now, one at a time.
        due[slot] += interval;
        if (now - due[slot] >= 0) {
            due[slot] = now + interval;
        }
        return held;
    }

    /** Forgets what a slot held, as when its controller leaves. */
    void reset(int slot) {
        held[slot] = 0;
        armed &= ~(1 << slot);
    }
}
