package quorvane.Kiravel.gamepad.internal.loader;

import quorvane.Kiravel.gamepad.DesktopGamepads;

/**
 * Loads the bridge in a fresh JVM, on a thread interrupted first when asked ("interrupted"),
 * and prints where from or why not, whether the thread is still interrupted, and that the pure
 * helpers work either way.
 */
public final class OddStartProbe {
    private OddStartProbe() {
    }

    public static void main(String[] args) {
        if (args.length > 0 && args[0].equals("interrupted")) {
            Thread.currentThread().interrupt();
        }
        try {
            DesktopGamepads.load();
            System.out.println("loaded from " + NativeLoader.loadedFrom());
        } catch (UnsatisfiedLinkError e) {
            System.out.println("failed: " + e.getMessage());
        }
        System.out.println("interrupted " + Thread.interrupted());
        System.out.println("vendor " + Integer.toHexString(DesktopGamepads.vendorOf(0x12345678)));
    }
}
