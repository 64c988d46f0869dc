package quorvane.Kiravel.gamepad.bench;

/**
 * The start benchmark's floor: a JVM that loads the library's host class from the jar, without
 * initialising it (so nothing of the loader runs), and ends. What every start from the jar pays
 * before the loader's first step: the JDK opening the jar and defining one class from it.
 */
public final class StartFloor {
    private StartFloor() {
    }

    public static void main(String[] args) throws ClassNotFoundException {
        Class.forName("quorvane.Kiravel.gamepad.DesktopGamepads", false, StartFloor.class.getClassLoader());
        System.out.println("loaded");
    }
}
