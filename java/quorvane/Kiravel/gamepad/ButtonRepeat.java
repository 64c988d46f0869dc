package quorvane.Kiravel.gamepad;

import java.util.Objects;

/**
 * Auto-repeat of one held button, for every slot: the press fires once at once, and held, the
 * button fires again after a first delay and then at a steady rate (a shoulder button paging
 * through a list, a button held to raise a value). Time is the caller's own, as for
 * {@link MenuNavigation}: frames, {@link System#nanoTime()} or any count that does not go back.
 *
 * <pre>{@code
 * ButtonRepeat nextPage = new ButtonRepeat(pads, PadButton.RIGHT_SHOULDER, 24, 6);   // in frames
 * pads.update();                                                                    // every frame
 * nextPage.update(frame++);
 * if (nextPage.firedAny()) page++;
 * }</pre>
 *
 * <p>A tap pressed and let go within one update fires once. A button held as its controller
 * arrives, or already held when this repeat first sees it, never fires until let go and pressed
 * again. Call {@link #update(long)} once per frame after the state's update; it allocates
 * nothing, nor do the reads.
 */
public final class ButtonRepeat {
    private final GamepadState pads;
    private final int button;
    private final AutoRepeat repeat;
    /** Slots, as bits, where the button fired in the last update. */
    private int fired;

    /**
     * Repeats {@code button} of every slot of {@code pads}.
     *
     * @param pads the state to read, updated by the caller
     * @param button the button
     * @param delay from the press to the first repeat, in the caller's time unit, 0 or more
     * @param interval between repeats after that, over 0
     * @throws IllegalArgumentException for a negative delay or an interval that is not over 0
     */
    public ButtonRepeat(GamepadState pads, PadButton button, long delay, long interval) {
        this.pads = Objects.requireNonNull(pads, "pads");
        this.button = button.number();
        this.repeat = new AutoRepeat(delay, interval);
    }

    /**
     * Reads the button of every slot from the state, as it stands after its last update.
     *
     * @param now the caller's time of this update, in the unit of the delay and interval
     */
    public void update(long now) {
        fired = 0;
        for (int slot = 0; slot < GamepadState.MAX_CONTROLLERS; slot++) {
            if (pads.joined(slot)) {
                repeat.reset(slot); // a controller new to the slot: nothing of the last one's carries over
            }
            int held = pads.isDown(slot, button) ? 1 : 0;
            int pressed = pads.wasPressed(slot, button) ? 1 : 0;
            if (repeat.step(slot, held, pressed, now) != 0) {
                fired |= 1 << slot;
            }
        }
    }

    /**
     * Whether the button fired in a slot in the last update: pressed, or repeating.
     *
     * @param slot 0 to {@link GamepadState#MAX_CONTROLLERS} - 1
     * @return true when it fired
     * @throws IndexOutOfBoundsException for a slot outside that range
     */
    public boolean fired(int slot) {
        return (fired & (1 << Objects.checkIndex(slot, GamepadState.MAX_CONTROLLERS))) != 0;
    }

    /**
     * Whether the button fired in any slot in the last update.
     *
     * @return true when it fired in at least one
     */
    public boolean firedAny() {
        return fired != 0;
    }

    /**
     * Every slot the button fired in during the last update, as bits.
     *
     * @return bit {@code n} set when {@link #fired(int)} is true for slot {@code n}
     */
    public int slotsFired() {
        return fired;
    }
}
