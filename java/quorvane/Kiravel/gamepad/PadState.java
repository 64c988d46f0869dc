package quorvane.Kiravel.gamepad;

import java.util.BitSet;

/** What the monitor knows of one connected controller, built from its event records. */
final class PadState {
    final int id;
    final String name;
    final int vendorProduct;
    final int type;
    /** Pressed buttons by SDL button number (8 bits in a record, so at most 256). */
    final BitSet pressed = new BitSet();
    /** Last reported position of each gamepad axis; every axis rests at 0 at the gamepad level. */
    final int[] axes = new int[SdlNames.AXIS_COUNT];

    PadState(int id, String name, int vendorProduct, int type) {
        this.id = id;
        this.name = name;
        this.vendorProduct = vendorProduct;
        this.type = type;
    }
}
