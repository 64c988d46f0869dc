package quorvane.Kiravel.gamepad;

/**
 * One slot of a {@link GamepadState}, read through types that cannot be mixed up: buttons as
 * {@link PadButton}, axes as {@link PadAxis}, the slot fixed when the view is made. Where
 * {@code pads.isDown(GamepadButton.START, 1)} compiles and asks slot 6 about button 1,
 * {@code pads.slot(0).isDown(PadButton.START)} is the only way to write it here.
 *
 * <pre>{@code
 * GamepadSlot player1 = pads.slot(0);              // once: the state keeps one view per slot
 * while (running) {
 *     pads.update();
 *     if (player1.wasPressed(PadButton.SOUTH)) jump();
 *     float x = player1.radialAxis(PadAxis.LEFTX, 0.15f);
 * }
 * }</pre>
 *
 * <p>A view follows its slot, not a controller: when player 1's pad leaves and another arrives
 * in slot 0, the view reads the new one. Every read is the {@link GamepadState} method of the
 * same name for this slot, and allocates nothing. Get views from {@link GamepadState#slot(int)}.
 */
public final class GamepadSlot {
    private final GamepadState state;
    private final int slot;

    GamepadSlot(GamepadState state, int slot) {
        this.state = state;
        this.slot = slot;
    }

    /**
     * Which slot this view reads.
     *
     * @return 0 to {@link GamepadState#MAX_CONTROLLERS} - 1
     */
    public int index() {
        return slot;
    }

    /**
     * Whether a controller holds this slot.
     *
     * @return as {@link GamepadState#isConnected(int)}
     */
    public boolean isConnected() {
        return state.isConnected(slot);
    }

    /**
     * Whether a controller arrived in this slot during the last update.
     *
     * @return as {@link GamepadState#joined(int)}
     */
    public boolean joined() {
        return state.joined(slot);
    }

    /**
     * Whether this slot's controller left during the last update.
     *
     * @return as {@link GamepadState#left(int)}
     */
    public boolean left() {
        return state.left(slot);
    }

    /**
     * The ID of the controller in this slot.
     *
     * @return as {@link GamepadState#id(int)}: 0 for a free slot
     */
    public int id() {
        return state.id(slot);
    }

    /**
     * The controller's name.
     *
     * @return as {@link GamepadState#name(int)}
     */
    public String name() {
        return state.name(slot);
    }

    /**
     * The controller's USB vendor ID.
     *
     * @return as {@link GamepadState#vendor(int)}
     */
    public int vendor() {
        return state.vendor(slot);
    }

    /**
     * The controller's USB product ID.
     *
     * @return as {@link GamepadState#product(int)}
     */
    public int product() {
        return state.product(slot);
    }

    /**
     * The controller's type.
     *
     * @return as {@link GamepadState#type(int)}: a {@link GamepadType} number
     */
    public int type() {
        return state.type(slot);
    }

    /**
     * What the button is labelled on this controller, for prompts: see
     * {@link GamepadButtonLabel#forType(int, int)}.
     *
     * @param button which button
     * @return a {@link GamepadButtonLabel} constant; {@link GamepadButtonLabel#UNKNOWN} for
     *     buttons other than the four face buttons
     */
    public int label(PadButton button) {
        return GamepadButtonLabel.forType(type(), button.number());
    }

    /**
     * Whether a button is held down.
     *
     * @param button which button
     * @return as {@link GamepadState#isDown(int, int)}
     */
    public boolean isDown(PadButton button) {
        return state.isDown(slot, button.number());
    }

    /**
     * Whether a button went down during the last update: "just pressed".
     *
     * @param button which button
     * @return as {@link GamepadState#wasPressed(int, int)}
     */
    public boolean wasPressed(PadButton button) {
        return state.wasPressed(slot, button.number());
    }

    /**
     * Whether a button came up during the last update: "just released".
     *
     * @param button which button
     * @return as {@link GamepadState#wasReleased(int, int)}
     */
    public boolean wasReleased(PadButton button) {
        return state.wasReleased(slot, button.number());
    }

    /**
     * Every button held down, as bits.
     *
     * @return as {@link GamepadState#buttonsDown(int)}: bit {@link PadButton#number()} per button
     */
    public long buttonsDown() {
        return state.buttonsDown(slot);
    }

    /**
     * Every button that went down during the last update, as bits.
     *
     * @return as {@link GamepadState#buttonsPressed(int)}
     */
    public long buttonsPressed() {
        return state.buttonsPressed(slot);
    }

    /**
     * Every button that came up during the last update, as bits.
     *
     * @return as {@link GamepadState#buttonsReleased(int)}
     */
    public long buttonsReleased() {
        return state.buttonsReleased(slot);
    }

    /**
     * An axis position as SDL reports it.
     *
     * @param axis which axis
     * @return as {@link GamepadState#rawAxis(int, int)}
     */
    public int rawAxis(PadAxis axis) {
        return state.rawAxis(slot, axis.number());
    }

    /**
     * An axis position as a float: sticks -1 to 1, triggers 0 to 1.
     *
     * @param axis which axis
     * @return as {@link GamepadState#axis(int, int)}
     */
    public float axis(PadAxis axis) {
        return state.axis(slot, axis.number());
    }

    /**
     * A stick axis with a radial dead zone over the stick it belongs to.
     *
     * @param axis one of the four stick axes
     * @param threshold 0 (no dead zone) to below 1, as a distance from centre
     * @return as {@link GamepadState#radialAxis(int, int, float)}
     * @throws IndexOutOfBoundsException for a trigger, which belongs to no stick
     * @throws IllegalArgumentException when {@code threshold} is not in 0 to below 1
     */
    public float radialAxis(PadAxis axis, float threshold) {
        return state.radialAxis(slot, axis.number(), threshold);
    }

    @Override
    public String toString() {
        return "slot " + slot;
    }
}
