package quorvane.Kiravel.gamepad.monitor;

import static quorvane.Kiravel.gamepad.GamepadAxis.LEFTX;
import static quorvane.Kiravel.gamepad.GamepadAxis.LEFTY;
import static quorvane.Kiravel.gamepad.GamepadAxis.LEFT_TRIGGER;
import static quorvane.Kiravel.gamepad.GamepadAxis.RIGHTX;
import static quorvane.Kiravel.gamepad.GamepadAxis.RIGHTY;
import static quorvane.Kiravel.gamepad.GamepadAxis.RIGHT_TRIGGER;
import static quorvane.Kiravel.gamepad.GamepadButton.DPAD_UP;
import static quorvane.Kiravel.gamepad.GamepadButton.EAST;
import static quorvane.Kiravel.gamepad.GamepadButton.LEFT_SHOULDER;
import static quorvane.Kiravel.gamepad.GamepadButton.NORTH;
import static quorvane.Kiravel.gamepad.GamepadButton.RIGHT_SHOULDER;
import static quorvane.Kiravel.gamepad.GamepadButton.SOUTH;
import static quorvane.Kiravel.gamepad.GamepadButton.WEST;

import quorvane.Kiravel.gamepad.DesktopGamepads;

/**
 * A short scripted session on the pretend controller: plug it in, press and release a few
 * buttons, sweep both sticks once round a circle, pull both triggers, unplug it. The script's
 * clock starts when the controller's added record comes back, so a slow start shifts the whole
 * session instead of pressing buttons on a controller nobody has seen yet.
 *
 * <p>Every call into the bridge is made from {@link #begin()} and {@link #advance(long)}, which
 * the monitor calls on its main-loop thread.
 */
final class PretendSession {
    /** An Xbox 360 pad's USB IDs, so that SDL gives the pretend controller a well-known type. */
    static final int VENDOR = 0x045E;
    static final int PRODUCT = 0x028E;

    /** Button presses and releases: {ms after added, SDL button number, 1 down or 0 up}. */
    private static final int[][] BUTTON_STEPS = {
        {400, SOUTH, 1}, {800, SOUTH, 0},
        {1000, EAST, 1}, {1400, EAST, 0},
        {1600, WEST, 1}, {2000, WEST, 0},
        {2200, NORTH, 1}, {2600, NORTH, 0},
        {2800, LEFT_SHOULDER, 1}, {2800, RIGHT_SHOULDER, 1},       // both shoulders together
        {3300, LEFT_SHOULDER, 0}, {3300, RIGHT_SHOULDER, 0},
        {3500, DPAD_UP, 1}, {3900, DPAD_UP, 0},
    };
    private static final long SWEEP_START = 4100;
    private static final long SWEEP_END = 7100;
    private static final long TRIGGERS_START = 7300;
    private static final long TRIGGERS_FULL = 8000;
    private static final long TRIGGERS_END = 8700;
    private static final long UNPLUG_AT = 9000;
    /** How long the view keeps showing the empty table after the removed record. */
    private static final long LINGER = 600;
    /** Give up waiting for an added or removed record after this long. */
    private static final long PATIENCE = 3000;

    /** A pretend trigger rests at -32768, which SDL reports as 0 at the gamepad level. */
    private static final int TRIGGER_REST = -32768;
    private static final int STICK_RADIUS = 32767;

    private int id;
    private long pluggedAt;
    private long addedAt = -1;
    private long unpluggedAt = -1;
    private long removedAt = -1;
    private int nextButtonStep;
    private boolean sticksCentred = true;
    private boolean triggersAtRest = true;

    /** A session with its controller plugged in; null, with the reason printed, when SDL refused to attach it. */
    static PretendSession plugIn() {
        PretendSession session = new PretendSession();
        if (session.begin()) {
            return session;
        }
        System.err.println("kiravel-gamepad: SDL refused to plug in the pretend controller");
        return null;
    }

    /** Plugs the controller in; false when SDL refused to attach it. */
    boolean begin() {
        id = DesktopGamepads.pretendPlug(VENDOR, PRODUCT);
        pluggedAt = System.nanoTime();
        return id != 0;
    }

    int id() {
        return id;
    }

    /** Watches the records for the controller's arrival and departure. */
    void observe(int kind, int recordId, long now) {
        if (recordId != id) {
            return;
        }
        if (kind == DesktopGamepads.RECORD_ADDED && addedAt < 0) {
            addedAt = now;
        } else if (kind == DesktopGamepads.RECORD_REMOVED && removedAt < 0) {
            removedAt = now;
        }
    }

    /** Makes every change that is due by {@code now}. */
    void advance(long now) {
        if (addedAt < 0 || unpluggedAt >= 0) {
            return;
        }
        long t = millis(now - addedAt);
        while (nextButtonStep < BUTTON_STEPS.length && BUTTON_STEPS[nextButtonStep][0] <= t) {
            int[] step = BUTTON_STEPS[nextButtonStep++];
            DesktopGamepads.pretendButton(step[1], step[2] == 1);
        }
        if (t >= SWEEP_START && t < SWEEP_END) {
            // Both sticks once round, the left one anticlockwise and the right one clockwise.
            double angle = 2 * Math.PI * (t - SWEEP_START) / (SWEEP_END - SWEEP_START);
            int x = (int) Math.round(STICK_RADIUS * Math.cos(angle));
            int y = (int) Math.round(STICK_RADIUS * Math.sin(angle));
            DesktopGamepads.pretendAxis(LEFTX, x);
            DesktopGamepads.pretendAxis(LEFTY, -y);
            DesktopGamepads.pretendAxis(RIGHTX, x);
            DesktopGamepads.pretendAxis(RIGHTY, y);
            sticksCentred = false;
        } else if (!sticksCentred) {
            for (int axis = LEFTX; axis <= RIGHTY; axis++) {
                DesktopGamepads.pretendAxis(axis, 0);
            }
            sticksCentred = true;
        }
        if (t >= TRIGGERS_START && t < TRIGGERS_END) {
            double pull = t < TRIGGERS_FULL
                    ? (double) (t - TRIGGERS_START) / (TRIGGERS_FULL - TRIGGERS_START)
                    : (double) (TRIGGERS_END - t) / (TRIGGERS_END - TRIGGERS_FULL);
            int value = TRIGGER_REST + (int) Math.round(pull * 65535);
            DesktopGamepads.pretendAxis(LEFT_TRIGGER, value);
            DesktopGamepads.pretendAxis(RIGHT_TRIGGER, value);
            triggersAtRest = false;
        } else if (!triggersAtRest) {
            DesktopGamepads.pretendAxis(LEFT_TRIGGER, TRIGGER_REST);
            DesktopGamepads.pretendAxis(RIGHT_TRIGGER, TRIGGER_REST);
            triggersAtRest = true;
        }
        if (t >= UNPLUG_AT) {
            DesktopGamepads.pretendUnplug();
            unpluggedAt = now;
        }
    }

    /** True once the session has played out, or when SDL never delivered what it waits for. */
    boolean finished(long now) {
        if (removedAt >= 0) {
            return millis(now - removedAt) >= LINGER;
        }
        if (unpluggedAt >= 0) {
            return millis(now - unpluggedAt) >= PATIENCE;
        }
        return addedAt < 0 && millis(now - pluggedAt) >= PATIENCE;
    }

    /** Whether the controller was seen to arrive; false means SDL never announced it. */
    boolean arrived() {
        return addedAt >= 0;
    }

    /** What the script is doing at {@code now}, for the view's status line. */
    String status(long now) {
        String what;
        if (addedAt < 0) {
            what = "plugging in";
        } else if (removedAt >= 0 || unpluggedAt >= 0) {
            what = "unplugged, finishing";
        } else {
            long t = millis(now - addedAt);
            what = t < BUTTON_STEPS[BUTTON_STEPS.length - 1][0] ? "pressing buttons"
                    : t < SWEEP_END ? "sweeping both sticks round a circle"
                    : t < TRIGGERS_END ? "pulling both triggers"
                    : "unplugging";
        }
        return "pretend controller " + Integer.toUnsignedString(id) + ": " + what;
    }

    private static long millis(long nanos) {
        return nanos / 1_000_000;
    }
}
