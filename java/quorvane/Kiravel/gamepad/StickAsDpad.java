package quorvane.Kiravel.gamepad;

import java.util.Arrays;
import java.util.Objects;

/**
 * A stick read as a d-pad, for every slot, with hysteresis: a direction engages once the stick
 * is pushed past one threshold along it, and lets go only when the stick comes back below a
 * smaller one, so a stick held near a threshold, or wobbling round a diagonal, does not flicker
 * between directions. Engaging picks the axis pushed further (the vertical one on a tie); while
 * a direction holds, the other axis is not looked at, so sweeping the stick round from right to
 * up passes through "right" until right falls below the lower threshold.
 *
 * <pre>{@code
 * StickAsDpad stick = new StickAsDpad(pads, PadStick.LEFT, 0.5f, 0.3f);   // once
 * pads.update();                                                          // every frame
 * stick.update();
 * if (stick.direction(slot) == MenuDirection.LEFT) ...
 * }</pre>
 *
 * <p>Thresholds are on the scaled axis ({@link GamepadState#axis(int, int)}, -1 to 1). Call
 * {@link #update()} once per frame after the state's update. A free slot reads
 * {@link MenuDirection#NONE}. Updating and reading allocate nothing; use it on the state's thread.
 */
public final class StickAsDpad {
    private final GamepadState pads;
    private final int xAxis;
    private final int yAxis;
    private final float engage;
    private final float release;
    private final MenuDirection[] directions = new MenuDirection[GamepadState.MAX_CONTROLLERS];

    /**
     * A stick of {@code pads} as a d-pad.
     *
     * @param pads the state to read, updated by the caller
     * @param stick which stick
     * @param engage how far along a direction the stick must be pushed, above 0 and below 1
     * @param release how far back it must come to let go, 0 or more and below {@code engage}
     * @throws IllegalArgumentException for thresholds outside those ranges
     */
    public StickAsDpad(GamepadState pads, PadStick stick, float engage, float release) {
        if (!(engage > 0f && engage < 1f && release >= 0f && release < engage)) {
            throw new IllegalArgumentException("a stick as a d-pad needs 0 < engage < 1 and 0 <= release < engage, not engage "
                    + engage + " and release " + release);
        }
        this.pads = Objects.requireNonNull(pads, "pads");
        this.xAxis = stick.x().number();
        this.yAxis = stick.y().number();
        this.engage = engage;
        this.release = release;
        Arrays.fill(directions, MenuDirection.NONE);
    }

    /** Reads the stick of every slot from the state, as it stands after its last update. */
    public void update() {
        for (int slot = 0; slot < GamepadState.MAX_CONTROLLERS; slot++) {
            directions[slot] = pads.isConnected(slot) ? next(directions[slot], pads.axis(slot, xAxis), pads.axis(slot, yAxis))
                    : MenuDirection.NONE;
        }
    }

    private MenuDirection next(MenuDirection held, float x, float y) {
        if (held != MenuDirection.NONE && x * held.dx() + y * held.dy() >= release) {
            return held;
        }
        if (Math.abs(y) >= Math.abs(x)) {
            return Math.abs(y) > engage ? (y < 0 ? MenuDirection.UP : MenuDirection.DOWN) : MenuDirection.NONE;
        }
        return Math.abs(x) > engage ? (x < 0 ? MenuDirection.LEFT : MenuDirection.RIGHT) : MenuDirection.NONE;
    }

    /**
     * The direction the stick holds in a slot.
     *
     * @param slot 0 to {@link GamepadState#MAX_CONTROLLERS} - 1
     * @return the direction engaged as of the last {@link #update()}, {@link MenuDirection#NONE}
     *     while none is
     * @throws IndexOutOfBoundsException for a slot outside that range
     */
    public MenuDirection direction(int slot) {
        return directions[Objects.checkIndex(slot, GamepadState.MAX_CONTROLLERS)];
    }
}
