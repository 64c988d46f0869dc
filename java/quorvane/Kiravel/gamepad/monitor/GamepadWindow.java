package quorvane.Kiravel.gamepad.monitor;

import java.awt.AWTError;
import java.awt.HeadlessException;
import java.io.IOException;
import java.util.Locale;
import java.util.concurrent.TimeUnit;
import java.util.function.BooleanSupplier;
import quorvane.Kiravel.gamepad.DesktopGamepads;
import quorvane.Kiravel.gamepad.GamepadReplay;
import quorvane.Kiravel.gamepad.GamepadState;

/**
 * The monitor's window: every connected controller drawn in its slot, fed as the terminal view
 * is, by the bridge (live or the pretend session) or by a recording. The feeding stays on the
 * thread that called {@link #run}, the bridge's one thread; each pass copies the state into a
 * picture and hands it to the window only when it differs from the last, so a still pad costs a
 * poll a pass and no painting. A paused replay waits for a key instead of passing at all.
 */
final class GamepadWindow {
    /** About 60 passes a second, as the terminal view makes. */
    private static final long TICK_NANOS = 1_000_000_000L / 60;
    /** How long a paused or finished replay sleeps between looks at the window being closed. */
    private static final long IDLE_WAIT_MILLIS = 250;
    /** How often a playing replay's frame count is repainted while nothing else changes. */
    private static final long STATUS_NANOS = 100_000_000L;
    private static final String KEYS = "   Space pauses, Right steps";

    private final MonitorState state;
    private final PretendSession session;
    private final GamepadReplay replay;
    private final ReplayControls controls;
    private final PadWindow window;
    private final int[] records = new int[BridgeFeed.RECORDS_PER_POLL * DesktopGamepads.RECORD_INTS];
    private final PadPicture next = new PadPicture();
    private final PadPicture last = new PadPicture();
    private boolean anyShown;
    private long statusShownAt;
    private long frame;
    private boolean ended;
    private String failure;

    GamepadWindow(MonitorState state, PretendSession session, GamepadReplay replay, ReplayControls controls,
            PadWindow window) {
        this.state = state;
        this.session = session;
        this.replay = replay;
        this.controls = controls;
        this.window = window;
    }

    /**
     * Opens the window and feeds it until it is closed, {@code seconds} have gone by (when above
     * 0) or {@code stop} says so. A pretend session or a recording that has played out stays on
     * screen until then.
     *
     * @return the exit status: 0, or 1 when the window could not open or the source failed
     */
    static int run(GamepadState pads, GamepadReplay replay, boolean pretend, double seconds, BooleanSupplier stop) {
        ReplayControls controls = new ReplayControls();
        PadWindow window;
        try {
            window = PadWindow.open(controls);
        } catch (HeadlessException | AWTError | UnsatisfiedLinkError e) {
            System.err.println("kiravel-gamepad: " + WindowCheck.noDisplay(String.valueOf(e.getMessage())));
            return 1;
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return 1;
        }
        try {
            PretendSession session = pretend ? PretendSession.plugIn() : null;
            if (pretend && session == null) {
                return 1;
            }
            GamepadWindow feed = new GamepadWindow(new MonitorState(pads), session, replay, controls, window);
            return feed.loop(seconds, stop);
        } finally {
            window.close();
        }
    }

    private int loop(double seconds, BooleanSupplier stop) {
        long begun = System.nanoTime();
        long deadline = seconds > 0 ? begun + (long) (seconds * 1e9) : Long.MAX_VALUE;
        long nextTick = begun;
        try {
            while (!stop.getAsBoolean() && !window.closed() && System.nanoTime() - deadline < 0) {
                pass(System.nanoTime());
                if (replay != null && (ended || controls.paused())) {
                    controls.awaitFrame(IDLE_WAIT_MILLIS);
                    nextTick = System.nanoTime();
                    continue;
                }
                nextTick += TICK_NANOS;
                long wait = nextTick - System.nanoTime();
                if (wait > 0) {
                    TimeUnit.NANOSECONDS.sleep(wait);
                } else {
                    nextTick = System.nanoTime();
                }
            }
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
        if (failure != null) {
            System.err.println("kiravel-gamepad: " + failure);
            return 1;
        }
        if (session != null && !session.arrived() && session.finished(System.nanoTime())) {
            System.err.println("kiravel-gamepad: the pretend controller was plugged in but never reported");
            return 1;
        }
        return 0;
    }

    /**
     * One pass: the pretend script's due steps and a drain of the bridge, or the replay's next
     * frame when it is playing or a step was asked for; then the window is handed the new
     * picture if it changed. Returns the picture's version in the window, or 0 when unchanged.
     */
    long pass(long now) {
        if (replay == null) {
            if (session != null && !session.finished(now)) {
                session.advance(now);
            }
            BridgeFeed.drain(records, state, session, null, now);
        } else if (!ended && controls.takeFrame()) {
            replayFrame();
        }
        next.copyFrom(state.pads, status(now));
        if (anyShown && next.sameAs(last)) {
            return 0;
        }
        boolean playing = replay != null && !ended && !controls.paused();
        if (anyShown && playing && next.samePadsAs(last) && now - statusShownAt < STATUS_NANOS) {
            return 0; // a playing replay's frame count alone: a few times a second is enough to follow it
        }
        last.copyFrom(next);
        anyShown = true;
        statusShownAt = now;
        return window.view.show(next);
    }

    private void replayFrame() {
        int count;
        try {
            count = replay.next(state.pads, records);
        } catch (IOException e) {
            failure = "the recording stops short: " + e.getMessage();
            ended = true;
            return;
        }
        if (count < 0) {
            ended = true;
            return;
        }
        frame++;
        for (int at = 0; at < count * DesktopGamepads.RECORD_INTS; at += DesktopGamepads.RECORD_INTS) {
            state.note(records[at], records[at + 1], records[at + 2], records[at + 3]);
        }
    }

    /** Whether the recording has played out, or stopped at damage. */
    boolean ended() {
        return ended;
    }

    /** The frames of the recording played so far. */
    long frame() {
        return frame;
    }

    private String status(long now) {
        if (replay != null) {
            String where = failure != null ? ", damaged here"
                    : ended ? ", the end of the recording" : controls.paused() ? ", paused" : "";
            long millis = replay.millis();
            String at = millis < 0 ? "" : String.format(Locale.ROOT, " at %d.%03d s", millis / 1000, millis % 1000);
            return "replay: frame " + frame + at + where + KEYS;
        }
        if (session != null) {
            return session.finished(now) ? "pretend session over; close the window to quit" : session.status(now);
        }
        return "live: every controller SDL sees";
    }
}
