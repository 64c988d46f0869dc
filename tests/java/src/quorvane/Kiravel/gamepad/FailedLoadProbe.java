package quorvane.Kiravel.gamepad;

/**
 * With a native that cannot load: what still works, what each later load says, and what a
 * native method throws. One result a line.
 */
public final class FailedLoadProbe {
    private FailedLoadProbe() {
    }

    public static void main(String[] args) {
        System.out.println("vendor " + Integer.toHexString(DesktopGamepads.vendorOf(0x045e028e))
                + " product " + Integer.toHexString(DesktopGamepads.productOf(0x045e028e)));
        System.out.println("button " + GamepadButton.name(GamepadButton.SOUTH) + " "
                + GamepadButton.fromName("dpup"));
        String first = loadError();
        String second = loadError();
        System.out.println("same reason " + first.equals(second));
        System.out.println("reason " + first.lines().filter(line -> line.startsWith("  - ")).findFirst().orElse("none"));
        try {
            DesktopGamepads.start();
            System.out.println("start worked");
        } catch (UnsatisfiedLinkError e) {
            System.out.println("start throws UnsatisfiedLinkError");
        }
    }

    private static String loadError() {
        try {
            DesktopGamepads.load();
            return "loaded";
        } catch (UnsatisfiedLinkError e) {
            return e.getMessage();
        }
    }
}
