package quorvane.Kiravel.gamepad.bench;

import quorvane.Kiravel.gamepad.DesktopGamepads;

/**
 * The start benchmark's game: a JVM that does nothing but bind the natives, as a game does
 * first, and ends. A failed load fails the run (its status is not the first run's).
 */
public final class StartLoad {
    private StartLoad() {
    }

    public static void main(String[] args) throws ClassNotFoundException {
        Class.forName("quorvane.Kiravel.gamepad.DesktopGamepads");
        System.out.println(DesktopGamepads.load());
    }
}
