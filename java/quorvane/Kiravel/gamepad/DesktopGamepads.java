package quorvane.Kiravel.gamepad;

import quorvane.Kiravel.gamepad.internal.loader.NativeLoader;

import java.util.List;

/**
 * Game-controller input for desktop Java through SDL 3's gamepad support.
 *
 * <p>Call {@link #start()} once, then {@link #poll(int[])} every frame with an array of your own;
 * each reported event fills four ints of it: kind, controller ID and two data words. Call
 * {@link #stop()} at the end. {@link GamepadState} keeps what the records say about each
 * connected controller; {@link GamepadButton}, {@link GamepadAxis} and {@link GamepadType} name
 * the numbers in them.
 *
 * <p><b>Threads.</b> The native methods are {@code synchronized} on this class, so calls from
 * several threads are made one at a time and cannot corrupt the bridge; the order in which
 * threads get their turn is theirs to arrange. A game normally makes every call from its loop.
 *
 * <p><b>Loading.</b> The native library is loaded when this class is initialised (see
 * {@link #load()}), so calling any of its methods loads it; {@link GamepadRecords} has the pure
 * helpers on a record's words without that. If loading fails, the class still works without it:
 * the constants and {@link #vendorOf(int)} and {@link #productOf(int)} need no native, every later {@link #load()}
 * throws an {@link UnsatisfiedLinkError} with the reason of the failure, and each native method
 * throws the JVM's {@link UnsatisfiedLinkError} naming that method.
 *
 * <p>JDK 24 and later print a warning when a library loads unless native access is enabled for
 * the module that loads it, and refuse the load under {@code --illegal-native-access=deny}:
 * {@code --enable-native-access=ALL-UNNAMED} with this jar on the class path,
 * {@code --enable-native-access=quorvane.Kiravel.gamepad} with it on the module path.
 * JDK 17 to 23 accept the option as well.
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
        NativeLoader.loadQuietly();
    }

    private DesktopGamepads() {
    }

    /**
     * Makes sure the native library is loaded, and says why not when it cannot be. The class
     * tries once when it is initialised; calling this first, at startup, reports a failure
     * there, with its reason, instead of at the first native call.
     *
     * <p>Tried in order: the file named by the system property {@code kiravel.gamepad.library}
     * (when set and not empty, nothing else is tried); the library's file ({@code libkiravel_gamepad.so} on
     * Linux, {@code kiravel_gamepad.dll} on Windows) in each directory of
     * {@code java.library.path}, in order; then the jar's own native for this operating system,
     * architecture and, on Linux, C library (glibc or musl, told from the loader the running JVM
     * has mapped). The jar's copy is made from bytes with the CRC-32 the build recorded for
     * them, once, and kept in a folder named by the SHA-256 it recorded for them under
     * {@code java.io.tmpdir} (on Linux in the user's cache folder instead where others could
     * rename things in {@code java.io.tmpdir}), which later starts load as it is while this user
     * alone owns it; where that folder is not this user's alone, in a new private directory,
     * deleted once loaded. Old copies of other versions are removed.
     *
     * <p>Each file of the user's is checked before it is loaded: on Linux a 64-bit ELF shared object for this
     * machine (x86-64 or aarch64) built for the C library this JVM runs on, on Windows a DLL
     * for AMD64; either way exporting the eight entry points. A file that fails the check is
     * passed over and the next place tried; what was passed over, and why, is returned. Only
     * one class loader in a process may load the library.
     *
     * @return the files refused on the way to the one that loaded, each as its place and the
     *     reason (for example {@code "java.library.path: /opt/lib/libkiravel_gamepad.so: built
     *     for musl, but this JVM runs on glibc: use the glibc build"}); empty when the first file
     *     tried loaded. The same list on every call.
     * @throws UnsatisfiedLinkError listing every place tried and why it failed; after a failure
     *     every call throws one with the same reason, even if a loadable file appears meanwhile
     */
    public static List<String> load() {
        return NativeLoader.load();
    }

    /**
     * The USB vendor ID in the first data word of an added record.
     *
     * @param vendorProductWord the first data word of a {@link #RECORD_ADDED} record
     * @return the vendor, 0 to 0xFFFF
     * @see GamepadRecords#vendorOf(int) the same without loading the native
     */
    public static int vendorOf(int vendorProductWord) {
        return GamepadRecords.vendorOf(vendorProductWord);
    }

    /**
     * The USB product ID in the first data word of an added record.
     *
     * @param vendorProductWord the first data word of a {@link #RECORD_ADDED} record
     * @return the product, 0 to 0xFFFF
     * @see GamepadRecords#productOf(int) the same without loading the native
     */
    public static int productOf(int vendorProductWord) {
        return GamepadRecords.productOf(vendorProductWord);
    }

    /**
     * This library's version; given even where the native could not be loaded.
     *
     * @return the version the jar was built as, such as {@code "0.1.0"}, or {@code "unknown"}
     *     for classes not packed by the build
     * @see GamepadVersions#library() the same without loading the native
     */
    public static String version() {
        return GamepadVersions.library();
    }

    /**
     * The version of SDL linked into the jar's natives; given even where the native could not be
     * loaded. Where the environment variable {@code SDL3_DYNAMIC_API} names another SDL library,
     * that one runs in its place.
     *
     * @return an SDL version such as {@code "3.2.10"}, or {@code "unknown"} for classes not
     *     packed by the build
     * @see GamepadVersions#sdl() the same without loading the native
     */
    public static String sdlVersion() {
        return GamepadVersions.sdl();
    }

    /**
     * Brings SDL's gamepad support up. Controllers already connected then arrive as added
     * records in the next polls, like those plugged in later. Called again while started, it
     * changes nothing and returns null again; a single {@link #stop()} ends the bridge however
     * often it was started.
     *
     * @return null on success, otherwise SDL's error text (possibly empty)
     */
    public static synchronized native String start();

    /**
     * Closes every controller and shuts SDL down, however often {@link #start()} was called;
     * {@link #start()} may be called again.
     */
    public static synchronized native void stop();

    /**
     * Drains pending events into {@code out}, four ints per record, without allocating. Events
     * that do not fit stay queued for the next call; an array shorter than four ints takes none.
     *
     * <p>A controller's added record is followed by its state as it arrives: a record for each
     * button held and each axis away from rest. Every later record is a change from what the
     * application was last told. When a controller leaves, each control last told away from rest
     * comes back at rest, then its removed record. Records that do not fit come first in the next
     * call, never split.
     *
     * @param out the application's array; ints past the records written are left alone. Null is
     *     taken as an array too short for a record: the call returns 0 and leaves the queue alone
     * @return the number of records written, at most {@code out.length / 4}
     */
    public static synchronized native int poll(int[] out);

    /**
     * The name of a controller reported as added, as printable ASCII (other bytes become spaces,
     * at most 127 characters).
     *
     * @param id a controller ID from an added record
     * @return the name while the controller is connected; null once its removed record has been
     *     returned, for a controller never reported as added (such as a 17th one while 16 are
     *     open, even while it stays plugged in), and for an ID the bridge never gave
     */
    public static synchronized native String name(int id);

    /**
     * Plugs in a virtual gamepad with all 26 buttons and 6 axes; its added record follows in
     * {@link #poll(int[])}, with the buttons and axes set before that poll as its state on
     * arrival. A second plug leaves the first one connected, no longer driven, until
     * {@link #stop()}.
     *
     * @param vendor the USB vendor ID it reports (low 16 bits used)
     * @param product the USB product ID it reports (low 16 bits used)
     * @return its controller ID, or 0 when SDL refused (for instance before {@link #start()})
     */
    public static synchronized native int pretendPlug(int vendor, int product);

    /**
     * Presses or releases a button of the virtual gamepad. A press and its release between two
     * polls cancel out: SDL reports neither.
     *
     * @param button a {@link GamepadButton} number, 0 to 25
     * @param down true to press, false to release
     * @return false when SDL refused (nothing plugged, or the number out of range)
     */
    public static synchronized native boolean pretendButton(int button, boolean down);

    /**
     * Moves an axis of the virtual gamepad, in raw joystick values: a stick from -32768 to
     * 32767, and a trigger the same way, from -32768 (released, reported as 0) to 32767 (fully
     * pulled); 0 on a trigger reports about 16383. A plugged controller starts at rest (sticks
     * at 0, triggers released), so a move reports only the axis moved; a move made before its
     * added record has been polled shows in its state on arrival.
     *
     * @param axis a {@link GamepadAxis} number, 0 to 5
     * @param value the position; only its low 16 bits are used, as a signed number
     * @return false when SDL refused (nothing plugged, or the number out of range)
     */
    public static synchronized native boolean pretendAxis(int axis, int value);

    /**
     * Unplugs the virtual gamepad plugged in last, if any: poll then brings each of its controls
     * away from rest back to rest, and gives its removed record.
     */
    public static synchronized native void pretendUnplug();
}
