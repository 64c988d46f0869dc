package quorvane.Kiravel.gamepad;

import java.util.Objects;
import java.util.function.IntFunction;

/**
 * What the records of {@link DesktopGamepads#poll(int[])} say about each connected controller:
 * its name, vendor and product, type, the buttons held down, the buttons pressed and released
 * since the previous update, and the position of every axis, as SDL reports it and as a float
 * (sticks -1 to 1, triggers 0 to 1).
 *
 * <p><b>Slots.</b> Each controller takes a slot, 0 to {@link #MAX_CONTROLLERS} - 1, when it
 * arrives: the lowest slot free at that moment. It keeps that slot for as long as it stays
 * connected; a departure frees only its own slot and moves no other controller, so slot 1 is
 * player 2 for a whole match. A free slot reads as a controller at rest: ID 0, no name, nothing
 * down, every axis at 0. {@link #slotOf(int)} finds a controller by ID.
 *
 * <p><b>Updates and edges.</b> Call {@link #update()} once per frame: it polls the bridge until
 * its queue is empty. {@link #wasPressed(int, int)} and {@link #wasReleased(int, int)} then say
 * which buttons went down and which came up during that update, so "just pressed" is
 * {@code wasPressed}, and a tap whose press and release records both arrive in one update shows
 * as both pressed and released while {@link #isDown(int, int)} is already false again. A press
 * and release of the pretend controller between two updates is never seen by SDL: no records,
 * so no edges.
 *
 * <pre>{@code
 * DesktopGamepads.load();             // at startup: a missing native fails here, with its reason
 * DesktopGamepads.start();
 * GamepadState pads = new GamepadState();
 * while (running) {
 *     pads.update();
 *     for (int slot = 0; slot < GamepadState.MAX_CONTROLLERS; slot++) {
 *         if (!pads.isConnected(slot)) {
 *             continue;
 *         }
 *         boolean jump = pads.wasPressed(slot, GamepadButton.SOUTH);
 *         float x = GamepadState.deadZone(pads.axis(slot, GamepadAxis.LEFTX), 0.15f);
 *     }
 * }
 * }</pre>
 *
 * <p>A game that polls into its own array calls {@link #update(int[], int)} once per frame with
 * what one poll returned; one that handles each record itself passes them to
 * {@link #apply(int, int, int, int)}, which adds to the current update's edges.
 *
 * <p><b>Sessions.</b> {@link DesktopGamepads#stop()} closes every controller without a removed
 * record, and after {@link DesktopGamepads#start()} the controllers still connected arrive again
 * under new IDs. When a controller arrives, this state therefore asks the bridge about every
 * controller it holds and frees the slots of those the bridge no longer knows, so a state fed
 * from a new session shows none of the old one's controllers once the new session has reported
 * its first one. If none arrives, because nothing is connected any more, call {@link #clear()}
 * after {@code stop()}.
 *
 * <p>Updating and reading allocate nothing, except when a controller arrives: then the bridge
 * gives its name, a new string, and is asked about the other controllers held. Records for
 * controllers that were never announced (a 17th one, or one already connected before this state
 * was made) change nothing. Not thread-safe: update and read it on one thread, normally the game
 * loop's.
 */
public final class GamepadState {
    /** The most controllers the bridge holds open, and so the number of slots. */
    public static final int MAX_CONTROLLERS = 16;

    /** The full scale of a stick or trigger: 32767 reads as 1, and -32768 as -1 after the clamp. */
    private static final float AXIS_FULL = 32767f;
    /** Records taken per poll by {@link #update()}. */
    private static final int RECORDS_PER_POLL = 64;

    private final IntFunction<String> names;
    /** Controller IDs by slot; 0, which SDL never uses, marks a free slot. */
    private final int[] ids = new int[MAX_CONTROLLERS];
    private final String[] nameOf = new String[MAX_CONTROLLERS];
    private final int[] vendorProducts = new int[MAX_CONTROLLERS];
    private final int[] types = new int[MAX_CONTROLLERS];
    private final long[] down = new long[MAX_CONTROLLERS];
    private final long[] pressed = new long[MAX_CONTROLLERS];
    private final long[] released = new long[MAX_CONTROLLERS];
    private final int[] axes = new int[MAX_CONTROLLERS * GamepadAxis.COUNT];
    private final int[] polled = new int[RECORDS_PER_POLL * DesktopGamepads.RECORD_INTS];
    private int count;

    /** An empty state that asks {@link DesktopGamepads#name(int)} about each new controller. */
    public GamepadState() {
        this(DesktopGamepads::name);
    }

    /**
     * An empty state that takes controllers' names from {@code names}; a null name means the
     * controller is no longer connected.
     */
    GamepadState(IntFunction<String> names) {
        this.names = names;
    }

    /**
     * Starts a new update and applies everything the bridge has queued: polls
     * {@link DesktopGamepads#poll(int[])} into an array of this state's own until a poll returns
     * fewer records than the array holds. Call it once per frame.
     */
    public void update() {
        clearEdges();
        int n;
        do {
            n = DesktopGamepads.poll(polled);
            applyAll(polled, n);
        } while (n == RECORDS_PER_POLL);
    }

    /**
     * Starts a new update and applies the first {@code count} records of a poll, in order.
     *
     * @param records the array given to {@link DesktopGamepads#poll(int[])}
     * @param count the number poll returned
     * @throws IndexOutOfBoundsException when the array holds fewer than {@code count} records
     */
    public void update(int[] records, int count) {
        Objects.checkFromIndexSize(0, count * DesktopGamepads.RECORD_INTS, records.length);
        clearEdges();
        applyAll(records, count);
    }

    private void applyAll(int[] records, int count) {
        for (int at = 0; at < count * DesktopGamepads.RECORD_INTS; at += DesktopGamepads.RECORD_INTS) {
            apply(records[at], records[at + 1], records[at + 2], records[at + 3]);
        }
    }

    /**
     * Applies one record to the current update: a button change adds to what
     * {@link #wasPressed(int, int)} and {@link #wasReleased(int, int)} report until the next
     * {@link #update()}.
     *
     * @param kind the record's kind, one of {@link DesktopGamepads}' {@code RECORD_} constants
     * @param id the controller ID
     * @param first the first data word
     * @param second the second data word
     */
    public void apply(int kind, int id, int first, int second) {
        int slot = slotOf(id);
        switch (kind) {
            case DesktopGamepads.RECORD_ADDED:
                if (slot < 0 && id != 0) {
                    arrive(id, first, second);
                } else if (slot >= 0) {
                    // A controller announced again keeps its slot and its input.
                    describe(slot, first, second);
                }
                break;
            case DesktopGamepads.RECORD_REMOVED:
                if (slot >= 0) {
                    free(slot);
                }
                break;
            case DesktopGamepads.RECORD_BUTTON:
                if (slot >= 0 && first >= 0 && first < Long.SIZE) {
                    press(slot, 1L << first, second != 0);
                }
                break;
            case DesktopGamepads.RECORD_AXIS:
                if (slot >= 0 && first >= 0 && first < GamepadAxis.COUNT) {
                    axes[slot * GamepadAxis.COUNT + first] = second;
                }
                break;
            default:
                break;
        }
    }

    private void arrive(int id, int vendorProduct, int type) {
        forgetEndedSessions();
        int slot = freeSlot();
        if (slot < 0) {
            return;
        }
        ids[slot] = id;
        nameOf[slot] = names.apply(id);
        describe(slot, vendorProduct, type);
        count++;
    }

    private void describe(int slot, int vendorProduct, int type) {
        vendorProducts[slot] = vendorProduct;
        types[slot] = type;
    }

    /** Frees the slots of controllers the bridge no longer knows: those of a stopped session. */
    private void forgetEndedSessions() {
        for (int slot = 0; slot < MAX_CONTROLLERS; slot++) {
            if (ids[slot] != 0 && names.apply(ids[slot]) == null) {
                free(slot);
            }
        }
    }

    private int freeSlot() {
        for (int slot = 0; slot < MAX_CONTROLLERS; slot++) {
            if (ids[slot] == 0) {
                return slot;
            }
        }
        return -1;
    }

    private void press(int slot, long bit, boolean isDown) {
        if (isDown && (down[slot] & bit) == 0) {
            down[slot] |= bit;
            pressed[slot] |= bit;
        } else if (!isDown && (down[slot] & bit) != 0) {
            down[slot] &= ~bit;
            released[slot] |= bit;
        }
    }

    private void free(int slot) {
        ids[slot] = 0;
        nameOf[slot] = null;
        vendorProducts[slot] = 0;
        types[slot] = 0;
        down[slot] = 0;
        pressed[slot] = 0;
        released[slot] = 0;
        for (int axis = 0; axis < GamepadAxis.COUNT; axis++) {
            axes[slot * GamepadAxis.COUNT + axis] = 0;
        }
        count--;
    }

    private void clearEdges() {
        for (int slot = 0; slot < MAX_CONTROLLERS; slot++) {
            pressed[slot] = 0;
            released[slot] = 0;
        }
    }

    /**
     * Forgets every controller, freeing every slot. Needed after {@link DesktopGamepads#stop()}
     * only when the next session may report no controller at all.
     */
    public void clear() {
        for (int slot = 0; slot < MAX_CONTROLLERS; slot++) {
            if (ids[slot] != 0) {
                free(slot);
            }
        }
    }

    /**
     * How many controllers are connected; they may sit in any slots.
     *
     * @return 0 to {@link #MAX_CONTROLLERS}
     */
    public int count() {
        return count;
    }

    /**
     * Whether a controller holds a slot.
     *
     * @param slot 0 to {@link #MAX_CONTROLLERS} - 1
     * @return true from the update that reported it added to the one that reported it removed
     * @throws IndexOutOfBoundsException for a slot outside that range
     */
    public boolean isConnected(int slot) {
        return ids[checked(slot)] != 0;
    }

    /**
     * The slot of a controller.
     *
     * @param id a controller ID from a record
     * @return its slot, or -1 when it is not connected
     */
    public int slotOf(int id) {
        if (id == 0) {
            return -1;
        }
        for (int slot = 0; slot < MAX_CONTROLLERS; slot++) {
            if (ids[slot] == id) {
                return slot;
            }
        }
        return -1;
    }

    /**
     * The ID of the controller in a slot.
     *
     * @param slot 0 to {@link #MAX_CONTROLLERS} - 1
     * @return the ID its records carry, or 0 for a free slot
     */
    public int id(int slot) {
        return ids[checked(slot)];
    }

    /**
     * The controller's name, as the bridge gave it when the controller arrived.
     *
     * @param slot 0 to {@link #MAX_CONTROLLERS} - 1
     * @return printable ASCII, or null when SDL had none or the slot is free
     */
    public String name(int slot) {
        return nameOf[checked(slot)];
    }

    /**
     * The controller's USB vendor ID.
     *
     * @param slot 0 to {@link #MAX_CONTROLLERS} - 1
     * @return 0 to 0xFFFF; 0 for a free slot
     */
    public int vendor(int slot) {
        return DesktopGamepads.vendorOf(vendorProducts[checked(slot)]);
    }

    /**
     * The controller's USB product ID.
     *
     * @param slot 0 to {@link #MAX_CONTROLLERS} - 1
     * @return 0 to 0xFFFF; 0 for a free slot
     */
    public int product(int slot) {
        return DesktopGamepads.productOf(vendorProducts[checked(slot)]);
    }

    /**
     * The controller's type.
     *
     * @param slot 0 to {@link #MAX_CONTROLLERS} - 1
     * @return a {@link GamepadType} number; {@link GamepadType#UNKNOWN} for a free slot
     */
    public int type(int slot) {
        return types[checked(slot)];
    }

    /**
     * Whether a button is held down.
     *
     * @param slot 0 to {@link #MAX_CONTROLLERS} - 1
     * @param button a {@link GamepadButton} number
     * @return true while it is down; false for numbers no controller reports
     */
    public boolean isDown(int slot, int button) {
        return has(down[checked(slot)], button);
    }

    /**
     * Whether a button went down during the last update: "just pressed". A press and its
     * release inside one update count as both pressed and released.
     *
     * @param slot 0 to {@link #MAX_CONTROLLERS} - 1
     * @param button a {@link GamepadButton} number
     * @return true when it went from up to down at least once since the update began
     */
    public boolean wasPressed(int slot, int button) {
        return has(pressed[checked(slot)], button);
    }

    /**
     * Whether a button came up during the last update: "just released".
     *
     * @param slot 0 to {@link #MAX_CONTROLLERS} - 1
     * @param button a {@link GamepadButton} number
     * @return true when it went from down to up at least once since the update began
     */
    public boolean wasReleased(int slot, int button) {
        return has(released[checked(slot)], button);
    }

    /**
     * Every button held down, as bits.
     *
     * @param slot 0 to {@link #MAX_CONTROLLERS} - 1
     * @return bit {@code n} set while {@link GamepadButton} number {@code n} is down
     */
    public long buttonsDown(int slot) {
        return down[checked(slot)];
    }

    /**
     * Every button that went down during the last update, as bits.
     *
     * @param slot 0 to {@link #MAX_CONTROLLERS} - 1
     * @return bit {@code n} set when {@link GamepadButton} number {@code n} was pressed
     */
    public long buttonsPressed(int slot) {
        return pressed[checked(slot)];
    }

    /**
     * Every button that came up during the last update, as bits.
     *
     * @param slot 0 to {@link #MAX_CONTROLLERS} - 1
     * @return bit {@code n} set when {@link GamepadButton} number {@code n} was released
     */
    public long buttonsReleased(int slot) {
        return released[checked(slot)];
    }

    /**
     * An axis position as SDL reports it.
     *
     * @param slot 0 to {@link #MAX_CONTROLLERS} - 1
     * @param axis a {@link GamepadAxis} number
     * @return a stick from -32768 to 32767 (positive is right or down), a trigger from 0 to
     *     32767; 0 until the axis first moves
     * @throws IndexOutOfBoundsException for an axis number outside 0 to 5
     */
    public int rawAxis(int slot, int axis) {
        return axes[checked(slot) * GamepadAxis.COUNT + Objects.checkIndex(axis, GamepadAxis.COUNT)];
    }

    /**
     * An axis position as a float: a stick from -1 to 1 (32767 is exactly 1, and -32768 and
     * -32767 are both exactly -1), a trigger from 0 (released) to 1 (fully pulled, 32767).
     *
     * @param slot 0 to {@link #MAX_CONTROLLERS} - 1
     * @param axis a {@link GamepadAxis} number
     * @return the position, scaled
     * @throws IndexOutOfBoundsException for an axis number outside 0 to 5
     */
    public float axis(int slot, int axis) {
        float scaled = rawAxis(slot, axis) / AXIS_FULL;
        return Math.max(GamepadAxis.isTrigger(axis) ? 0f : -1f, Math.min(1f, scaled));
    }

    /**
     * Applies a dead zone to a scaled axis position: positions within {@code threshold} of rest
     * give 0, and the rest of the range is stretched so that the result still grows smoothly from
     * 0 just past the threshold to 1 (or -1) at the end, without a jump. Sticks rarely rest at
     * exactly 0, so games usually take a threshold around 0.1 to 0.25 for sticks and a smaller
     * one, if any, for triggers.
     *
     * <p>This works on one axis at a time (an axial dead zone). For a stick, applying it to X and
     * Y separately leaves a cross-shaped zone where one axis is still live, which suits menus and
     * digital-style movement; for analog movement, apply it to the stick's distance from centre
     * and scale both axes by the result over the distance.
     *
     * @param value a position from {@link #axis(int, int)}: -1 to 1, or 0 to 1 for a trigger
     * @param threshold 0 (no dead zone) to below 1
     * @return 0 within the dead zone, otherwise the position stretched back to the full range
     * @throws IllegalArgumentException when {@code threshold} is not in 0 to below 1
     */
    public static float deadZone(float value, float threshold) {
        if (!(threshold >= 0f && threshold < 1f)) {
            throw new IllegalArgumentException("dead-zone threshold " + threshold + " is not in [0, 1)");
        }
        float magnitude = Math.abs(value);
        if (magnitude <= threshold) {
            return 0f;
        }
        return Math.copySign(Math.min(1f, (magnitude - threshold) / (1f - threshold)), value);
    }

    private static boolean has(long bits, int button) {
        return button >= 0 && button < Long.SIZE && (bits & (1L << button)) != 0;
    }

    private static int checked(int slot) {
        return Objects.checkIndex(slot, MAX_CONTROLLERS);
    }
}
