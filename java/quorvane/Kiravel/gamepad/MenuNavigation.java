package quorvane.Kiravel.gamepad;

import java.util.Objects;

/**
 * Steps through a menu from the d-pad and, if wanted, a stick, for every slot: a press steps
 * once at once; held, it steps again after a first delay and then at a steady rate, as a
 * keyboard repeats a held key.
 *
 * <pre>{@code
 * // Steps after 400 ms, then every 100 ms, on System.nanoTime()'s clock:
 * MenuNavigation menu = new MenuNavigation(pads, PadStick.LEFT, 400_000_000L, 100_000_000L);
 * while (inMenu) {
 *     pads.update();
 *     menu.update(System.nanoTime());
 *     MenuDirection step = menu.stepAny();                // whoever pushes, or menu.step(slot)
 *     selected += step.dy();
 * }
 * }</pre>
 *
 * <p><b>Time</b> is the caller's own, given to each {@link #update(long)}: frames counted by the
 * game (a delay of 24 and an interval of 6 at 60 frames a second), {@link System#nanoTime()},
 * or any count that does not go back; the delay and interval are in the same unit. A step is due
 * at most once per update: after a stall the next steps come one per update, not all at once.
 *
 * <p><b>What steps.</b> A d-pad press steps in its direction in the update it is seen, even a
 * tap pressed and let go within one update. The stick is read as a d-pad with hysteresis (see
 * {@link StickAsDpad}); it steps when it engages a direction. While a d-pad button is held it
 * wins over the stick, the one pressed last among several. A direction held as the controller
 * arrives (a pad plugged in with the stick pushed or the d-pad held), or already held when this
 * navigation first sees the slot, does not step at all until it is let go and pushed again, as
 * {@link GamepadState} gives no press for a button held at arrival.
 *
 * <p>Call {@link #update(long)} once per frame after the state's update; it allocates nothing,
 * nor do the reads. Use it on the state's thread.
 */
public final class MenuNavigation {
    /** The default thresholds of the stick: engage past half its travel, let go under 30 %. */
    public static final float ENGAGE = 0.5f;
    /** See {@link #ENGAGE}. */
    public static final float RELEASE = 0.3f;

    private static final int[] DPAD = {GamepadButton.DPAD_UP, GamepadButton.DPAD_DOWN, GamepadButton.DPAD_LEFT,
        GamepadButton.DPAD_RIGHT};
    private static final MenuDirection[] DPAD_DIRECTIONS = {MenuDirection.UP, MenuDirection.DOWN, MenuDirection.LEFT,
        MenuDirection.RIGHT};

    private final GamepadState pads;
    private final StickAsDpad stick;
    private final AutoRepeat repeat;
    /** The d-pad direction pressed last in each slot, while it is held; NONE otherwise. */
    private final MenuDirection[] lastDpad = new MenuDirection[GamepadState.MAX_CONTROLLERS];
    /** The stick's direction in each slot at the previous update. */
    private final MenuDirection[] lastStick = new MenuDirection[GamepadState.MAX_CONTROLLERS];
    private final MenuDirection[] steps = new MenuDirection[GamepadState.MAX_CONTROLLERS];
    /** Slots, as bits, that held a controller at the previous update. */
    private int seen;

    /**
     * The d-pad and a stick, with the stick's default thresholds {@link #ENGAGE} and
     * {@link #RELEASE}.
     *
     * @param pads the state to read, updated by the caller
     * @param stick the stick that steps too, or null for the d-pad alone
     * @param delay from the press to the first repeat, in the caller's time unit, 0 or more
     * @param interval between repeats after that, over 0
     * @throws IllegalArgumentException for a negative delay or an interval that is not over 0
     */
    public MenuNavigation(GamepadState pads, PadStick stick, long delay, long interval) {
        this(pads, stick, ENGAGE, RELEASE, delay, interval);
    }

    /**
     * The d-pad and a stick with thresholds of the caller's.
     *
     * @param pads the state to read, updated by the caller
     * @param stick the stick that steps too, or null for the d-pad alone
     * @param engage as {@link StickAsDpad#StickAsDpad(GamepadState, PadStick, float, float)}
     * @param release as {@link StickAsDpad#StickAsDpad(GamepadState, PadStick, float, float)}
     * @param delay from the press to the first repeat, in the caller's time unit, 0 or more
     * @param interval between repeats after that, over 0
     * @throws IllegalArgumentException for thresholds, a delay or an interval out of range
     */
    public MenuNavigation(GamepadState pads, PadStick stick, float engage, float release, long delay, long interval) {
        this.pads = Objects.requireNonNull(pads, "pads");
        this.stick = stick == null ? null : new StickAsDpad(pads, stick, engage, release);
        this.repeat = new AutoRepeat(delay, interval);
        for (int slot = 0; slot < GamepadState.MAX_CONTROLLERS; slot++) {
            lastDpad[slot] = MenuDirection.NONE;
            lastStick[slot] = MenuDirection.NONE;
            steps[slot] = MenuDirection.NONE;
        }
    }

    /**
     * Reads every slot from the state, as it stands after its last update, and works out the
     * steps of this update.
     *
     * @param now the caller's time of this update, in the unit of the delay and interval
     */
    public void update(long now) {
        if (stick != null) {
            stick.update();
        }
        int connected = 0;
        for (int slot = 0; slot < GamepadState.MAX_CONTROLLERS; slot++) {
            // A slot taken in this update holds a controller not seen before, even if the slot was busy.
            boolean known = (seen & (1 << slot)) != 0 && !pads.joined(slot);
            if (!pads.isConnected(slot)) {
                repeat.reset(slot);
                lastDpad[slot] = MenuDirection.NONE;
                lastStick[slot] = MenuDirection.NONE;
                steps[slot] = MenuDirection.NONE;
                continue;
            }
            connected |= 1 << slot;
            if (!known) {
                // Nothing the slot's last controller held carries over to this one.
                repeat.reset(slot);
                lastDpad[slot] = MenuDirection.NONE;
                lastStick[slot] = MenuDirection.NONE;
            }
            int pressed = pressed(slot, known); // first: it notes the d-pad direction pressed last
            steps[slot] = MenuDirection.ofOrdinal(repeat.step(slot, held(slot), pressed, now));
        }
        seen = connected;
    }

    /** The direction held now: the d-pad's, the one pressed last winning, else the stick's. */
    private int held(int slot) {
        MenuDirection last = lastDpad[slot];
        if (last != MenuDirection.NONE && pads.isDown(slot, DPAD[last.ordinal() - 1])) {
            return last.ordinal();
        }
        lastDpad[slot] = MenuDirection.NONE;
        for (int i = 0; i < DPAD.length; i++) {
            if (pads.isDown(slot, DPAD[i])) {
                return DPAD_DIRECTIONS[i].ordinal();
            }
        }
        return stick == null ? 0 : stick.direction(slot).ordinal();
    }

    /** The direction freshly pressed in this update: a d-pad press, else the stick engaging one. */
    private int pressed(int slot, boolean known) {
        MenuDirection before = lastStick[slot];
        MenuDirection now = stick == null ? MenuDirection.NONE : stick.direction(slot);
        lastStick[slot] = now;
        for (int i = DPAD.length - 1; i >= 0; i--) {
            if (pads.wasPressed(slot, DPAD[i])) {
                if (pads.isDown(slot, DPAD[i])) {
                    lastDpad[slot] = DPAD_DIRECTIONS[i];
                }
                return DPAD_DIRECTIONS[i].ordinal();
            }
        }
        return known && now != before && now != MenuDirection.NONE && !dpadHeld(slot) ? now.ordinal() : 0;
    }

    private boolean dpadHeld(int slot) {
        for (int button : DPAD) {
            if (pads.isDown(slot, button)) {
                return true;
            }
        }
        return false;
    }

    /**
     * The step a slot made in the last update.
     *
     * @param slot 0 to {@link GamepadState#MAX_CONTROLLERS} - 1
     * @return the direction stepped, {@link MenuDirection#NONE} when the slot did not step
     * @throws IndexOutOfBoundsException for a slot outside that range
     */
    public MenuDirection step(int slot) {
        return steps[Objects.checkIndex(slot, GamepadState.MAX_CONTROLLERS)];
    }

    /**
     * The step of a menu that any player may drive: the step of the lowest slot that stepped.
     *
     * @return that direction, {@link MenuDirection#NONE} when no slot stepped
     */
    public MenuDirection stepAny() {
        for (MenuDirection step : steps) {
            if (step != MenuDirection.NONE) {
                return step;
            }
        }
        return MenuDirection.NONE;
    }
}
