package quorvane.Kiravel.gamepad;

import java.util.Objects;

/**
 * What the records of {@link DesktopGamepads#poll(int[])} say about each connected controller:
 * its name, vendor and product, type, the buttons held down, the buttons pressed and released
 * since the previous update, the slots joined and left, and the position of every axis, as SDL
 * reports it and as a float (sticks -1 to 1, triggers 0 to 1).
 *
 * <p><b>Slots.</b> Each controller takes a slot, 0 to {@link #MAX_CONTROLLERS} - 1, when it
 * arrives: the lowest slot free at that moment. It keeps that slot for as long as it stays
 * connected; a departure frees only its own slot and moves no other controller, so slot 1 is
 * player 2 for a whole match. A free slot reads as a controller at rest: ID 0, no name, nothing
 * down, every axis at 0. {@link #slotOf(int)} finds a controller by ID; {@link #joined(int)} and
 * {@link #left(int)} say which slots changed hands in the last update.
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
 *         if (pads.left(slot)) {
 *             pause("player " + (slot + 1) + "'s controller went away");
 *         }
 *         if (!pads.isConnected(slot)) {
 *             continue;
 *         }
 *         boolean jump = pads.wasPressed(slot, GamepadButton.SOUTH);
 *         float x = pads.radialAxis(slot, GamepadAxis.LEFTX, 0.15f);
 *         float y = pads.radialAxis(slot, GamepadAxis.LEFTY, 0.15f);
 *     }
 * }
 * }</pre>
 *
 * <p><b>At arrival.</b> A controller that arrives with controls already away from rest (a button
 * held while it was plugged in, or while the game started) is reported by the bridge as its
 * added record followed by a record for each such control. This state shows them from the update
 * in which the controller arrives: {@link #isDown(int, int)} true, the axis at its value. A
 * button record applied in the same update as its controller's added record makes no
 * {@link #wasPressed(int, int)} edge (nor a {@link #wasReleased(int, int)} one): the button was
 * down before the game could see the controller, so it is no press made in that frame, and a
 * game acting on "just pressed" must not jump or confirm a menu for it. The first edge comes
 * with the next update, and a later release is {@code wasReleased} as usual.
 *
 * <p><b>Two ways to feed it.</b> {@link #update()} polls the bridge itself and asks it for more
 * than the records hold: each new controller's name, and, when a controller arrives, whether
 * every controller held is still one the bridge knows (see Sessions). {@link #update(int[], int)}
 * and {@link #apply(int, int, int, int)} work on the records alone and call no native method,
 * so records from anywhere (a unit test of game logic, a {@link GamepadReplay}, input from the
 * network) can be applied, and with no native library at all: controllers then have no name
 * unless one is given with {@link #setName(int, String)} (a game that polls the bridge into its
 * own array gets it from {@link DesktopGamepads#name(int)}), and a session ends only with
 * {@link #clear()} or with each controller's removed record.
 *
 * <p><b>Sessions.</b> {@link DesktopGamepads#stop()} closes every controller without a removed
 * record, and after {@link DesktopGamepads#start()} the controllers still connected arrive again
 * under new IDs. When a controller arrives in {@link #update()}, this state therefore asks the
 * bridge about every controller it holds and frees the slots of those the bridge no longer
 * knows, so a state fed from a new session shows none of the old one's controllers once the new
 * session has reported its first one. If none arrives, because nothing is connected any more, or
 * when the state is fed records itself, call {@link #clear()} after {@code stop()}.
 *
 * <p><b>Recording.</b> {@link #recordTo(GamepadRecorder)} writes everything the state is fed,
 * update by update and with the time of each, to a file that {@link GamepadReplay} plays back
 * into another state. It may be called at any moment, such as when a player reports a bug: the
 * recording starts with what the state holds then.
 *
 * <p>Updating and reading allocate nothing, except when a controller arrives in
 * {@link #update()}: then the bridge gives its name, a new string, and is asked about the other
 * controllers held. Records for controllers that were never announced (a 17th one, or one
 * already connected before this state was made) change nothing. Not thread-safe: update and
 * read it on one thread, normally the game loop's.
 */
public final class GamepadState {
    /** The most controllers the bridge holds open, and so the number of slots. */
    public static final int MAX_CONTROLLERS = 16;

    /** The full scale of a stick or trigger: 32767 reads as 1, and -32768 as -1 after the clamp. */
    private static final float AXIS_FULL = 32767f;
    /** Records taken per poll by {@link #update()}. */
    private static final int RECORDS_PER_POLL = 64;

    /** What {@link #update()} asks the bridge; records fed from elsewhere never reach it. */
    interface Bridge {
        /** As {@link DesktopGamepads#poll(int[])}. */
        int poll(int[] out);

        /** As {@link DesktopGamepads#name(int)}: null for a controller the bridge does not hold. */
        String name(int id);
    }

    /** The running bridge, reached only when called, so that records alone never load the native. */
    private static final Bridge DESKTOP = new Bridge() {
        @Override
        public int poll(int[] out) {
            return DesktopGamepads.poll(out);
        }

        @Override
        public String name(int id) {
            return DesktopGamepads.name(id);
        }
    };

    private final Bridge bridge;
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
    /** One view per slot, made with the state so that handing them out allocates nothing. */
    private final GamepadSlot[] views = new GamepadSlot[MAX_CONTROLLERS];
    private int count;
    /** Slots, as bits, that a controller arrived in or left during the current update. */
    private int joinedSlots;
    private int leftSlots;
    /** Slots, as bits, that {@link #clear()} freed since the current update began: the next one still shows them left. */
    private int clearedSlots;
    /** True while {@link #update()} applies what it polled: only then is the bridge asked. */
    private boolean polling;
    private GamepadRecorder recorder;

    /**
     * An empty state. Making it loads nothing; {@link #update()} reaches the native library
     * through {@link DesktopGamepads}, the other methods never do.
     */
    public GamepadState() {
        this(DESKTOP);
    }

    /** An empty state whose {@link #update()} polls and asks {@code bridge}. */
    GamepadState(Bridge bridge) {
        this.bridge = bridge;
        for (int slot = 0; slot < MAX_CONTROLLERS; slot++) {
            views[slot] = new GamepadSlot(this, slot);
        }
    }

    /**
     * Starts a new update and applies everything the bridge has queued: polls
     * {@link DesktopGamepads#poll(int[])} into an array of this state's own until a poll returns
     * fewer records than the array holds. Call it once per frame.
     */
    public void update() {
        begin();
        polling = true;
        try {
            int n;
            do {
                n = bridge.poll(polled);
                applyAll(polled, n);
            } while (n == RECORDS_PER_POLL);
        } finally {
            polling = false;
        }
    }

    /**
     * Starts a new update and applies the first {@code count} records of an array, in order, by
     * the records alone: no native method is called, so they may come from the bridge, from a
     * test, a replay or the network. With {@code count} 0 it only starts an update, to which
     * {@link #apply(int, int, int, int)} then adds.
     *
     * @param records four ints per record, as {@link DesktopGamepads#poll(int[])} writes them
     * @param count how many records to apply, such as the number poll returned
     * @throws IndexOutOfBoundsException when {@code count} is negative or the array holds fewer
     *     than {@code count} records
     */
    public void update(int[] records, int count) {
        // Counted in whole records, so that no count can wrap round when multiplied out.
        Objects.checkFromIndexSize(0, count, records.length / DesktopGamepads.RECORD_INTS);
        begin();
        applyAll(records, count);
    }

    /**
     * Starts an update: the previous one's edges are gone, except the departures that
     * {@link #clear()} made after it began, which a game reading this update must still see.
     */
    private void begin() {
        for (int slot = 0; slot < MAX_CONTROLLERS; slot++) {
            pressed[slot] = 0;
            released[slot] = 0;
        }
        joinedSlots = 0;
        leftSlots = clearedSlots;
        clearedSlots = 0;
        if (recorder != null) {
            recorder.frame();
        }
    }

    private void applyAll(int[] records, int count) {
        for (int at = 0; at < count * DesktopGamepads.RECORD_INTS; at += DesktopGamepads.RECORD_INTS) {
            apply(records[at], records[at + 1], records[at + 2], records[at + 3]);
        }
    }

    /**
     * Applies one record to the current update, by the record alone (no native method is
     * called): a button change adds to what {@link #wasPressed(int, int)} and
     * {@link #wasReleased(int, int)} report until the next update, an arrival or a departure to
     * what {@link #joined(int)} and {@link #left(int)} report. A button or axis number SDL
     * defines no control for (a button from {@link GamepadButton#COUNT} on) changes nothing.
     *
     * @param kind the record's kind, one of {@link DesktopGamepads}' {@code RECORD_} constants
     * @param id the controller ID
     * @param first the first data word
     * @param second the second data word
     */
    public void apply(int kind, int id, int first, int second) {
        int slot = slotOf(id);
        if (polling && kind == DesktopGamepads.RECORD_ADDED && slot < 0 && id != 0) {
            forgetEndedSessions(); // records its removals, which a replay must apply first
        }
        if (recorder != null) {
            recorder.record(kind, id, first, second);
        }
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
                if (slot >= 0 && first >= 0 && first < GamepadButton.COUNT) {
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
        int slot = freeSlot();
        if (slot < 0) {
            return;
        }
        ids[slot] = id;
        describe(slot, vendorProduct, type);
        count++;
        joinedSlots |= 1 << slot;
        if (polling) {
            name(slot, bridge.name(id));
        }
    }

    /**
     * Gives a connected controller a name, for a state fed records from elsewhere: the records
     * carry none, and only {@link #update()} asks the bridge. Kept until the controller leaves.
     *
     * @param id a controller ID from an added record
     * @param name what {@link #name(int)} is to give for its slot, null for none
     * @return false when no connected controller has that ID, and nothing was changed
     */
    public boolean setName(int id, String name) {
        int slot = slotOf(id);
        if (slot < 0) {
            return false;
        }
        name(slot, name);
        return true;
    }

    private void name(int slot, String name) {
        nameOf[slot] = name;
        if (recorder != null) {
            recorder.name(ids[slot], name);
        }
    }

    private void describe(int slot, int vendorProduct, int type) {
        vendorProducts[slot] = vendorProduct;
        types[slot] = type;
    }

    /**
     * Frees the slots of controllers the bridge no longer knows: those of a stopped session. A
     * recording gets a removed record for each, so that a replay frees the same slots.
     */
    private void forgetEndedSessions() {
        for (int slot = 0; slot < MAX_CONTROLLERS; slot++) {
            if (ids[slot] != 0 && bridge.name(ids[slot]) == null) {
                if (recorder != null) {
                    recorder.record(DesktopGamepads.RECORD_REMOVED, ids[slot], 0, 0);
                }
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
        // In the update a controller arrives in, its buttons are its state at arrival: no edges.
        boolean edges = (joinedSlots & (1 << slot)) == 0;
        if (isDown && (down[slot] & bit) == 0) {
            down[slot] |= bit;
            pressed[slot] |= edges ? bit : 0;
        } else if (!isDown && (down[slot] & bit) != 0) {
            down[slot] &= ~bit;
            released[slot] |= edges ? bit : 0;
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
        leftSlots |= 1 << slot;
    }

    /**
     * Forgets every controller, freeing every slot at once. The slots that held one read as
     * {@link #left(int)} from now to the end of the next update, so a game loop that reads
     * {@code left} after each {@link #update()} sees those players leave in the frame that
     * follows. Needed after {@link DesktopGamepads#stop()} when the state is fed records itself,
     * or when the next session may report no controller at all.
     */
    public void clear() {
        if (recorder != null) {
            recorder.clear();
        }
        for (int slot = 0; slot < MAX_CONTROLLERS; slot++) {
            if (ids[slot] != 0) {
                free(slot);
                clearedSlots |= 1 << slot;
            }
        }
    }

    /**
     * From now on writes everything this state is fed to {@code recorder}: each update, each
     * record, each name, each {@link #clear()}, and the removed records that {@link #update()}
     * derives for the controllers of an ended session. It starts with what the state holds now,
     * so that a recording attached in the middle of a game replays from its first update as this
     * state reads: every connected controller in its slot, with its name, type, the buttons
     * held and the axes away from rest. Recording allocates nothing per update.
     *
     * @param recorder where to write, or null to stop recording; closing it is the caller's
     * @throws IllegalStateException when {@code recorder} has recorded before, for this state or
     *     another: a recording holds one state's updates without a gap, from the moment it is
     *     attached
     */
    public void recordTo(GamepadRecorder recorder) {
        if (recorder == this.recorder) {
            return;
        }
        if (recorder != null) {
            recorder.attach();
            for (int slot = 0; slot < MAX_CONTROLLERS; slot++) {
                if (ids[slot] != 0) {
                    snapshot(recorder, slot);
                }
            }
            if (clearedSlots != 0) {
                recorder.cleared(clearedSlots);
            }
        }
        this.recorder = recorder;
    }

    /** What a slot holds, as the lines that give a replayed state the same. */
    private void snapshot(GamepadRecorder to, int slot) {
        int id = ids[slot];
        to.pad(slot, id, vendorProducts[slot], types[slot]);
        if (nameOf[slot] != null) {
            to.name(id, nameOf[slot]);
        }
        for (int button = 0; button < GamepadButton.COUNT; button++) {
            if ((down[slot] & (1L << button)) != 0) {
                to.record(DesktopGamepads.RECORD_BUTTON, id, button, 1);
            }
        }
        for (int axis = 0; axis < GamepadAxis.COUNT; axis++) {
            int value = axes[slot * GamepadAxis.COUNT + axis];
            if (value != 0) {
                to.record(DesktopGamepads.RECORD_AXIS, id, axis, value);
            }
        }
    }

    /**
     * Puts a controller in a given slot, as a replay of a recording attached in the middle of a
     * game does: no joined edge, since the controller was there before the recording began.
     *
     * @return false when the slot is taken, the ID is 0 or the controller is connected already
     */
    boolean place(int slot, int id, int vendorProduct, int type) {
        if (ids[slot] != 0 || id == 0 || slotOf(id) >= 0) {
            return false;
        }
        if (recorder != null) {
            recorder.pad(slot, id, vendorProduct, type);
        }
        ids[slot] = id;
        describe(slot, vendorProduct, type);
        count++;
        return true;
    }

    /** Slots that a {@link #clear()} before a replay's first update freed: that update still shows them left. */
    void cleared(int slots) {
        if (recorder != null) {
            recorder.cleared(slots);
        }
        clearedSlots |= slots;
        leftSlots |= slots;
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
     * A view of one slot whose reads take a {@link PadButton} or a {@link PadAxis}, so that a
     * slot, a button and an axis cannot be swapped: {@code pads.slot(0).isDown(PadButton.START)}.
     *
     * @param slot 0 to {@link #MAX_CONTROLLERS} - 1
     * @return the same view on every call for that slot; it reads whatever controller holds it
     * @throws IndexOutOfBoundsException for a slot outside that range
     */
    public GamepadSlot slot(int slot) {
        return views[checked(slot)];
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
     * Whether a controller arrived in this slot during the last update: "player 3 joined".
     *
     * @param slot 0 to {@link #MAX_CONTROLLERS} - 1
     * @return true when the slot was taken at least once since the update began; a controller
     *     that arrived and left again within it is joined and left, and no longer connected
     * @throws IndexOutOfBoundsException for a slot outside that range
     */
    public boolean joined(int slot) {
        return (joinedSlots & (1 << checked(slot))) != 0;
    }

    /**
     * Whether the controller in this slot left during the last update: "player 2's controller
     * went away". The slot is free then (or taken already by a controller that joined after).
     *
     * @param slot 0 to {@link #MAX_CONTROLLERS} - 1
     * @return true when the slot was freed at least once since the update began, by a removed
     *     record or because the controller belonged to an ended session, or by a
     *     {@link #clear()} since the previous update began
     * @throws IndexOutOfBoundsException for a slot outside that range
     */
    public boolean left(int slot) {
        return (leftSlots & (1 << checked(slot))) != 0;
    }

    /**
     * Every slot a controller arrived in during the last update, as bits.
     *
     * @return bit {@code n} set when {@link #joined(int)} is true for slot {@code n}
     */
    public int slotsJoined() {
        return joinedSlots;
    }

    /**
     * Every slot a controller left during the last update, as bits.
     *
     * @return bit {@code n} set when {@link #left(int)} is true for slot {@code n}
     */
    public int slotsLeft() {
        return leftSlots;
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
     * @return printable ASCII, or null when SDL had none or the slot is free; for a controller
     *     fed by records alone, what {@link #setName(int, String)} gave, or null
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
        return GamepadRecords.vendorOf(vendorProducts[checked(slot)]);
    }

    /**
     * The controller's USB product ID.
     *
     * @param slot 0 to {@link #MAX_CONTROLLERS} - 1
     * @return 0 to 0xFFFF; 0 for a free slot
     */
    public int product(int slot) {
        return GamepadRecords.productOf(vendorProducts[checked(slot)]);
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
     * and scale both axes by the result over the distance, which {@link #radialDeadZone(float,
     * float, float)} and {@link #radialAxis(int, int, float)} do.
     *
     * @param value a position from {@link #axis(int, int)}: -1 to 1, or 0 to 1 for a trigger
     * @param threshold 0 (no dead zone) to below 1
     * @return 0 within the dead zone, otherwise the position stretched back to the full range
     * @throws IllegalArgumentException when {@code threshold} is not in 0 to below 1
     */
    public static float deadZone(float value, float threshold) {
        checkThreshold(threshold);
        float magnitude = Math.abs(value);
        if (magnitude <= threshold) {
            return 0f;
        }
        return Math.copySign(Math.min(1f, (magnitude - threshold) / (1f - threshold)), value);
    }

    /**
     * Applies a radial dead zone to one axis of a stick, the stick's two axes taken together:
     * when the stick's distance from centre is within {@code threshold}, both axes give 0;
     * beyond it the distance is stretched so that the edge of the dead zone reads 0 and full
     * tilt 1, and both axes are scaled by the same factor, so the stick keeps its direction and
     * nothing jumps. A distance over 1 (the corners of a square stick's travel) reads as 1.
     * Call it twice for a stick: {@code radialDeadZone(x, y, t)} gives X, and
     * {@code radialDeadZone(y, x, t)} gives Y. Allocates nothing.
     *
     * @param value the axis wanted, from {@link #axis(int, int)}: -1 to 1
     * @param across the stick's other axis, -1 to 1
     * @param threshold 0 (no dead zone) to below 1, as a distance from centre
     * @return the axis, 0 within the dead zone; the pair's distance from centre is at most 1
     * @throws IllegalArgumentException when {@code threshold} is not in 0 to below 1
     */
    public static float radialDeadZone(float value, float across, float threshold) {
        checkThreshold(threshold);
        float distance = (float) Math.sqrt(value * value + across * across);
        if (distance <= threshold) {
            return 0f;
        }
        float stretched = Math.min(1f, (distance - threshold) / (1f - threshold));
        return value * (stretched / distance);
    }

    /**
     * A stick axis with a radial dead zone over the stick it belongs to: see
     * {@link #radialDeadZone(float, float, float)}.
     *
     * @param slot 0 to {@link #MAX_CONTROLLERS} - 1
     * @param axis {@link GamepadAxis#LEFTX}, {@link GamepadAxis#LEFTY}, {@link GamepadAxis#RIGHTX}
     *     or {@link GamepadAxis#RIGHTY}
     * @param threshold 0 (no dead zone) to below 1, as a distance from centre
     * @return the axis, 0 within the dead zone
     * @throws IndexOutOfBoundsException for a slot outside its range, or an axis that is no
     *     stick axis
     * @throws IllegalArgumentException when {@code threshold} is not in 0 to below 1
     */
    public float radialAxis(int slot, int axis, float threshold) {
        Objects.checkIndex(axis, GamepadAxis.LEFT_TRIGGER);
        // Stick axes come in pairs, X then Y: LEFTX 0 with LEFTY 1, RIGHTX 2 with RIGHTY 3.
        return radialDeadZone(axis(slot, axis), axis(slot, axis ^ 1), threshold);
    }

    private static void checkThreshold(float threshold) {
        if (!(threshold >= 0f && threshold < 1f)) {
            throw new IllegalArgumentException("dead-zone threshold " + threshold + " is not in [0, 1)");
        }
    }

    private static boolean has(long bits, int button) {
        return button >= 0 && button < Long.SIZE && (bits & (1L << button)) != 0;
    }

    private static int checked(int slot) {
        return Objects.checkIndex(slot, MAX_CONTROLLERS);
    }
}
