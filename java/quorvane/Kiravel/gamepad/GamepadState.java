package quorvane.Kiravel.gamepad;

import java.util.Objects;
import java.util.function.IntFunction;

/**
 * What the records of {@link DesktopGamepads#poll(int[])} say about each connected controller:
 * its name, vendor and product, type, the buttons held down and the position of every axis, as
 * SDL reports it and as a float (sticks -1 to 1, triggers 0 to 1).
 *
 * <p>Feed it every record you poll, once per frame, with {@link #update(int[], int)}, and read it
 * by index, 0 to {@link #count()} - 1, in order of arrival; {@link #indexOf(int)} finds a
 * controller by ID. An index stays valid until the next update, when a departure moves the
 * later controllers down by one.
 *
 * <pre>{@code
 * GamepadState pads = new GamepadState();
 * int[] records = new int[64 * DesktopGamepads.RECORD_INTS];
 * while (running) {
 *     int n;
 *     do {
 *         n = DesktopGamepads.poll(records);
 *         pads.update(records, n);
 *     } while (n == 64);
 *     for (int i = 0; i < pads.count(); i++) {
 *         boolean jump = pads.isDown(i, GamepadButton.SOUTH);
 *         float x = GamepadState.deadZone(pads.axis(i, GamepadAxis.LEFTX), 0.15f);
 *     }
 * }
 * }</pre>
 *
 * <p>Updating and reading allocate nothing, except that an added record asks the bridge for the
 * controller's name, which is a new string. Records for controllers that were never announced
 * (a 17th one, or one already connected before this state was made) change nothing. Not
 * thread-safe: update and read it on one thread, normally the game loop's.
 */
public final class GamepadState {
    /** The most controllers the bridge holds open, and so the most this state keeps. */
    public static final int MAX_CONTROLLERS = 16;

    private static final float STICK_FULL = 32767f;

    private final IntFunction<String> names;
    private final int[] ids = new int[MAX_CONTROLLERS];
    private final String[] nameOf = new String[MAX_CONTROLLERS];
    private final int[] vendorProducts = new int[MAX_CONTROLLERS];
    private final int[] types = new int[MAX_CONTROLLERS];
    private final long[] buttons = new long[MAX_CONTROLLERS];
    private final int[] axes = new int[MAX_CONTROLLERS * GamepadAxis.COUNT];
    private int count;

    /** An empty state that asks {@link DesktopGamepads#name(int)} for each new controller's name. */
    public GamepadState() {
        this(DesktopGamepads::name);
    }

    /** An empty state that takes new controllers' names from {@code names}. */
    GamepadState(IntFunction<String> names) {
        this.names = names;
    }

    /**
     * Applies the first {@code records} records of a poll, in order.
     *
     * @param records the array given to {@link DesktopGamepads#poll(int[])}
     * @param count the number poll returned
     * @throws IndexOutOfBoundsException when the array holds fewer than {@code count} records
     */
    public void update(int[] records, int count) {
        Objects.checkFromIndexSize(0, count * DesktopGamepads.RECORD_INTS, records.length);
        for (int at = 0; at < count * DesktopGamepads.RECORD_INTS; at += DesktopGamepads.RECORD_INTS) {
            apply(records[at], records[at + 1], records[at + 2], records[at + 3]);
        }
    }

    /**
     * Applies one record.
     *
     * @param kind the record's kind, one of {@link DesktopGamepads}' {@code RECORD_} constants
     * @param id the controller ID
     * @param first the first data word
     * @param second the second data word
     */
    public void apply(int kind, int id, int first, int second) {
        int index = indexOf(id);
        switch (kind) {
            case DesktopGamepads.RECORD_ADDED:
                if (index < 0 && count < MAX_CONTROLLERS) {
                    index = count++;
                }
                if (index >= 0) {
                    arrive(index, id, first, second);
                }
                break;
            case DesktopGamepads.RECORD_REMOVED:
                if (index >= 0) {
                    leave(index);
                }
                break;
            case DesktopGamepads.RECORD_BUTTON:
                if (index >= 0 && first >= 0 && first < Long.SIZE) {
                    long bit = 1L << first;
                    buttons[index] = second != 0 ? buttons[index] | bit : buttons[index] & ~bit;
                }
                break;
            case DesktopGamepads.RECORD_AXIS:
                if (index >= 0 && first >= 0 && first < GamepadAxis.COUNT) {
                    axes[index * GamepadAxis.COUNT + first] = second;
                }
                break;
            default:
                break;
        }
    }

    /** Forgets every controller, as after {@link DesktopGamepads#stop()}. */
    public void clear() {
        while (count > 0) {
            leave(count - 1);
        }
    }

    private void arrive(int index, int id, int vendorProduct, int type) {
        ids[index] = id;
        nameOf[index] = names.apply(id);
        vendorProducts[index] = vendorProduct;
        types[index] = type;
        buttons[index] = 0;
        for (int axis = 0; axis < GamepadAxis.COUNT; axis++) {
            axes[index * GamepadAxis.COUNT + axis] = 0;
        }
    }

    private void leave(int index) {
        int after = count - index - 1;
        System.arraycopy(ids, index + 1, ids, index, after);
        System.arraycopy(nameOf, index + 1, nameOf, index, after);
        System.arraycopy(vendorProducts, index + 1, vendorProducts, index, after);
        System.arraycopy(types, index + 1, types, index, after);
        System.arraycopy(buttons, index + 1, buttons, index, after);
        System.arraycopy(axes, (index + 1) * GamepadAxis.COUNT, axes, index * GamepadAxis.COUNT,
                after * GamepadAxis.COUNT);
        count--;
        nameOf[count] = null;
    }

    /**
     * How many controllers are connected.
     *
     * @return 0 to {@link #MAX_CONTROLLERS}
     */
    public int count() {
        return count;
    }

    /**
     * Where a controller is in this state.
     *
     * @param id a controller ID from a record
     * @return its index, or -1 when it is not connected
     */
    public int indexOf(int id) {
        for (int index = 0; index < count; index++) {
            if (ids[index] == id) {
                return index;
            }
        }
        return -1;
    }

    /**
     * The controller ID at an index.
     *
     * @param index 0 to {@link #count()} - 1
     * @return the ID its records carry
     */
    public int id(int index) {
        return ids[checked(index)];
    }

    /**
     * The controller's name, as the bridge gave it when the controller arrived.
     *
     * @param index 0 to {@link #count()} - 1
     * @return printable ASCII, or null when SDL had none
     */
    public String name(int index) {
        return nameOf[checked(index)];
    }

    /**
     * The controller's USB vendor ID.
     *
     * @param index 0 to {@link #count()} - 1
     * @return 0 to 0xFFFF
     */
    public int vendor(int index) {
        return DesktopGamepads.vendorOf(vendorProducts[checked(index)]);
    }

    /**
     * The controller's USB product ID.
     *
     * @param index 0 to {@link #count()} - 1
     * @return 0 to 0xFFFF
     */
    public int product(int index) {
        return DesktopGamepads.productOf(vendorProducts[checked(index)]);
    }

    /**
     * The controller's type.
     *
     * @param index 0 to {@link #count()} - 1
     * @return a {@link GamepadType} number
     */
    public int type(int index) {
        return types[checked(index)];
    }

    /**
     * Whether a button is held down.
     *
     * @param index 0 to {@link #count()} - 1
     * @param button a {@link GamepadButton} number
     * @return true while it is down; false for numbers no controller reports
     */
    public boolean isDown(int index, int button) {
        return button >= 0 && button < Long.SIZE && (buttons[checked(index)] & (1L << button)) != 0;
    }

    /**
     * Every button held down, as bits.
     *
     * @param index 0 to {@link #count()} - 1
     * @return bit {@code n} set while {@link GamepadButton} number {@code n} is down
     */
    public long buttonsDown(int index) {
        return buttons[checked(index)];
    }

    /**
     * An axis position as SDL reports it.
     *
     * @param index 0 to {@link #count()} - 1
     * @param axis a {@link GamepadAxis} number
     * @return a stick from -32768 to 32767 (positive is right or down), a trigger from 0 to
     *     32767; 0 until the axis first moves
     * @throws IndexOutOfBoundsException for an axis number outside 0 to 5
     */
    public int rawAxis(int index, int axis) {
        return axes[checked(index) * GamepadAxis.COUNT + Objects.checkIndex(axis, GamepadAxis.COUNT)];
    }

    /**
     * An axis position as a float: a stick from -1 to 1 (-32768 and -32767 both give -1), a
     * trigger from 0 (released) to 1 (fully pulled).
     *
     * @param index 0 to {@link #count()} - 1
     * @param axis a {@link GamepadAxis} number
     * @return the position, scaled
     * @throws IndexOutOfBoundsException for an axis number outside 0 to 5
     */
    public float axis(int index, int axis) {
        float scaled = rawAxis(index, axis) / STICK_FULL;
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

    private int checked(int index) {
        return Objects.checkIndex(index, count);
    }
}
