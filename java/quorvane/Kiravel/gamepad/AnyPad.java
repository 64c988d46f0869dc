package quorvane.Kiravel.gamepad;

/**
 * Questions about every slot at once, for screens that any player may answer: "press A to join",
 * "press Start to continue". Each reads the state as it stands after its last update and
 * allocates nothing.
 *
 * <pre>{@code
 * int slot = AnyPad.pressed(pads, PadButton.SOUTH);
 * if (slot >= 0 && !joined[slot]) joined[slot] = true;    // that pad's player joins
 * }</pre>
 */
public final class AnyPad {
    private AnyPad() {
    }

    /**
     * The lowest slot in which a button went down during the last update.
     *
     * @param pads the state
     * @param button the button
     * @return that slot, or -1 when no controller pressed it; a button held as its controller
     *     arrived is no press (see {@link GamepadState#wasPressed(int, int)})
     */
    public static int pressed(GamepadState pads, PadButton button) {
        int slots = slotsPressed(pads, button);
        return slots == 0 ? -1 : Integer.numberOfTrailingZeros(slots);
    }

    /**
     * Every slot in which a button went down during the last update, as bits: for a join screen
     * on which several players may press in the same frame.
     *
     * @param pads the state
     * @param button the button
     * @return bit {@code n} set when slot {@code n} pressed it
     */
    public static int slotsPressed(GamepadState pads, PadButton button) {
        int slots = 0;
        for (int slot = 0; slot < GamepadState.MAX_CONTROLLERS; slot++) {
            if (pads.wasPressed(slot, button.number())) {
                slots |= 1 << slot;
            }
        }
        return slots;
    }

    /**
     * The lowest slot in which a button is held down.
     *
     * @param pads the state
     * @param button the button
     * @return that slot, or -1 when no controller holds it
     */
    public static int down(GamepadState pads, PadButton button) {
        for (int slot = 0; slot < GamepadState.MAX_CONTROLLERS; slot++) {
            if (pads.isDown(slot, button.number())) {
                return slot;
            }
        }
        return -1;
    }
}
