package quorvane.Kiravel.gamepad;

/**
 * Game-controller input for desktop Java through SDL 3's gamepad support.
 *
 * <p>Call {@link #start()} once, then {@link #poll(int[])} every frame with an array of your own;
 * each reported event fills four ints of it: kind, controller ID and two data words. Call
 * {@link #stop()} at the end. Every method must be called from one thread at a time.
 *
 * <p>The native library is loaded when this class is first used (see {@link #load()}). JDK 24
 * and later print a warning when a library loads unless the application runs with
 * {@code --enable-native-access=ALL-UNNAMED} (or {@code --enable-native-access=<module>} when
 * this jar is on the module path); JDK 17 to 23 accept the option as well.
 */
public final class DesktopGamepads {
    /** A controller was connected and opened: data words are the vendor/product word and the type. */
    public static final int RECORD_ADDED = 1;
    /** A controller left: both data words are 0. */
    public static final int RECORD_REMOVED = 2;
    /** A button changed: data words are the button number and 1 (pressed) or 0 (released). */
    public static final int RECORD_BUTTON = 3;
    /** An axis moved: data words are the axis number and the position, -32768 to 32767. */
    public static final int RECORD_AXIS = 4;

    /** Ints per event record in {@link #poll(int[])}'s array. */
    public static final int RECORD_INTS = 4;

    static {
        load();
    }

    private DesktopGamepads() {
    }

    /**
     * Loads the native library unless it is loaded already; the class calls it on first use,
     * so an explicit call only moves the moment, for instance to report failure early.
     *
     * <p>Tried in order: the file named by the system property {@code kiravel.gamepad.library},
     * loaded as is (when set, nothing else is tried); {@code libkiravel_gamepad.so} on
     * {@code java.library.path}; the native for this machine's C library (glibc or musl, told
     * from the loader the running JVM has mapped) unpacked from this jar into a new private
     * temporary directory, which is deleted again once the library is loaded.
     *
     * @throws UnsatisfiedLinkError listing every place tried and why it failed
     */
    public static void load() {
        NativeLoader.load();
    }

    /** The USB vendor ID in the first data word of an added record. */
    public static int vendorOf(int vendorProductWord) {
        return vendorProductWord >>> 16;
    }

    /** The USB product ID in the first data word of an added record. */
    public static int productOf(int vendorProductWord) {
        return vendorProductWord & 0xFFFF;
    }

    /** Brings SDL's gamepad support up; null on success, SDL's error text otherwise. */
    public static native String start();

    /** Closes every controller and shuts SDL down; {@link #start()} may be called again. */
    public static native void stop();

    /** Drains pending events into {@code out}, four ints per record; returns the records written. */
    public static native int poll(int[] out);

    /** The printable ASCII name of a controller reported as added, or null once it is gone. */
    public static native String name(int id);

    /** Plugs in a virtual gamepad; returns its controller ID, or 0 when SDL refused. */
    public static native int pretendPlug(int vendor, int product);

    /** Presses or releases button 0 to 25 of the virtual gamepad; false when SDL refused. */
    public static native boolean pretendButton(int button, boolean down);

    /** Moves axis 0 to 5 of the virtual gamepad to a signed 16-bit position; false when SDL refused. */
    public static native boolean pretendAxis(int axis, int value);

    /** Unplugs the virtual gamepad plugged in last, if any. */
    public static native void pretendUnplug();
}
