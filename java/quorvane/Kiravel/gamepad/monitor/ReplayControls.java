package quorvane.Kiravel.gamepad.monitor;

/**
 * Pause and single-frame step for a replay in the window: the keys set them on Swing's thread,
 * the replay's loop reads them on its own. Stepping pauses.
 */
final class ReplayControls {
    private boolean paused;
    private int steps;

    synchronized void togglePause() {
        paused = !paused;
        notifyAll();
    }

    synchronized void step() {
        paused = true;
        steps++;
        notifyAll();
    }

    synchronized boolean paused() {
        return paused;
    }

    /** Whether the replay may play its next frame now: while playing, or once per step asked for. */
    synchronized boolean takeFrame() {
        if (!paused) {
            return true;
        }
        if (steps > 0) {
            steps--;
            return true;
        }
        return false;
    }

    /** Waits, at most {@code millis}, while paused with no step asked for: a paused replay does not spin. */
    synchronized void awaitFrame(long millis) throws InterruptedException {
        if (paused && steps == 0) {
            wait(millis);
        }
    }
}
