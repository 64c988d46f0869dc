package quorvane.Kiravel.gamepad.bench;

/** The start benchmark's reference: a JVM that starts, prints and ends. */
public final class StartHello {
    private StartHello() {
    }

    public static void main(String[] args) {
        System.out.println("hello");
    }
}
