package quorvane.Kiravel.gamepad.monitor;

import java.util.Arrays;
import java.util.Objects;
import quorvane.Kiravel.gamepad.GamepadAxis;
import quorvane.Kiravel.gamepad.GamepadState;

/**
 * What the window draws: a copy of every slot of a {@link GamepadState} and the source's status
 * line. The state belongs to the thread that feeds it and the window paints on Swing's thread,
 * so the feeding thread copies into one of these, and hands it over only when it differs from
 * the one last shown. Copying allocates nothing.
 */
final class PadPicture {
    private static final int SLOTS = GamepadState.MAX_CONTROLLERS;

    final boolean[] connected = new boolean[SLOTS];
    final int[] ids = new int[SLOTS];
    final String[] names = new String[SLOTS];
    final int[] types = new int[SLOTS];
    final int[] vendors = new int[SLOTS];
    final int[] products = new int[SLOTS];
    final long[] buttons = new long[SLOTS];
    final int[] axes = new int[SLOTS * GamepadAxis.COUNT];
    /** What the source is doing: the pretend script's step, or the replay's frame. */
    String status = "";

    void copyFrom(GamepadState pads, String statusLine) {
        for (int slot = 0; slot < SLOTS; slot++) {
            boolean here = pads.isConnected(slot);
            connected[slot] = here;
            ids[slot] = here ? pads.id(slot) : 0;
            names[slot] = here ? pads.name(slot) : null;
            types[slot] = here ? pads.type(slot) : 0;
            vendors[slot] = here ? pads.vendor(slot) : 0;
            products[slot] = here ? pads.product(slot) : 0;
            buttons[slot] = here ? pads.buttonsDown(slot) : 0;
            for (int axis = 0; axis < GamepadAxis.COUNT; axis++) {
                axes[slot * GamepadAxis.COUNT + axis] = here ? pads.rawAxis(slot, axis) : 0;
            }
        }
        status = statusLine;
    }

    void copyFrom(PadPicture other) {
        System.arraycopy(other.connected, 0, connected, 0, SLOTS);
        System.arraycopy(other.ids, 0, ids, 0, SLOTS);
        System.arraycopy(other.names, 0, names, 0, SLOTS);
        System.arraycopy(other.types, 0, types, 0, SLOTS);
        System.arraycopy(other.vendors, 0, vendors, 0, SLOTS);
        System.arraycopy(other.products, 0, products, 0, SLOTS);
        System.arraycopy(other.buttons, 0, buttons, 0, SLOTS);
        System.arraycopy(other.axes, 0, axes, 0, axes.length);
        status = other.status;
    }

    boolean sameAs(PadPicture other) {
        return samePadsAs(other) && Objects.equals(status, other.status);
    }

    /** The same in every slot, whatever the status line says. */
    boolean samePadsAs(PadPicture other) {
        return Arrays.equals(connected, other.connected) && Arrays.equals(ids, other.ids)
                && Arrays.equals(names, other.names) && Arrays.equals(types, other.types)
                && Arrays.equals(vendors, other.vendors) && Arrays.equals(products, other.products)
                && Arrays.equals(buttons, other.buttons) && Arrays.equals(axes, other.axes);
    }

    int count() {
        int count = 0;
        for (boolean here : connected) {
            count += here ? 1 : 0;
        }
        return count;
    }

    boolean isDown(int slot, int button) {
        return (buttons[slot] & (1L << button)) != 0;
    }

    int axis(int slot, int axis) {
        return axes[slot * GamepadAxis.COUNT + axis];
    }
}
