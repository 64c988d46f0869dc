package quorvane.Kiravel.gamepad;

/**
 * Pure helpers on the words of a {@link DesktopGamepads#poll(int[])} record. Calling them loads
 * nothing: a unit test of game logic fed records alone, or a replay, can take a record apart
 * without the native library being mapped into the process (the same methods on
 * {@link DesktopGamepads} work too, but initialise that class, which loads the native).
 */
public final class GamepadRecords {
    private GamepadRecords() {
    }

    /**
     * The USB vendor ID in the first data word of an added record.
     *
     * @param vendorProductWord the first data word of a {@link DesktopGamepads#RECORD_ADDED} record
     * @return the vendor, 0 to 0xFFFF
     */
    public static int vendorOf(int vendorProductWord) {
        return vendorProductWord >>> 16;
    }

    /**
     * The USB product ID in the first data word of an added record.
     *
     * @param vendorProductWord the first data word of a {@link DesktopGamepads#RECORD_ADDED} record
     * @return the product, 0 to 0xFFFF
     */
    public static int productOf(int vendorProductWord) {
        return vendorProductWord & 0xFFFF;
    }
}
