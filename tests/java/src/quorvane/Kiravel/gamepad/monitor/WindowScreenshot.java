package quorvane.Kiravel.gamepad.monitor;

import java.awt.Robot;
import java.awt.image.BufferedImage;
import java.io.File;
import javax.imageio.ImageIO;
import quorvane.Kiravel.gamepad.DesktopGamepads;
import quorvane.Kiravel.gamepad.GamepadState;

/**
 * Writes a PNG of the window as it shows the monitor's pretend session while both shoulders are
 * held: the picture in the docs (scripts/window-screenshot.sh runs
 * it on an Xvfb display). The session runs on a clock of its own, so the picture is the same
 * moment of the script every time.
 */
public final class WindowScreenshot {
    private static final long PASS_NANOS = 1_000_000_000L / 60;
    /** Within the script's step that holds both shoulders. */
    private static final long SHOT_AFTER_ADDED_MILLIS = 3000;
    private static final int MAX_PASSES = 60 * 30;

    private WindowScreenshot() {
    }

    public static void main(String[] args) throws Exception {
        if (args.length != 1) {
            System.err.println("usage: WindowScreenshot <png file>");
            System.exit(2);
        }
        DesktopGamepads.load();
        String error = DesktopGamepads.start();
        if (error != null) {
            throw new IllegalStateException("SDL did not start: " + error);
        }
        ReplayControls controls = new ReplayControls();
        PadWindow window = PadWindow.open(controls);
        GamepadState pads = new GamepadState();
        PretendSession session = new PretendSession();
        if (!session.begin()) {
            throw new IllegalStateException("SDL refused the pretend controller");
        }
        GamepadWindow feed = new GamepadWindow(new MonitorState(pads), session, null, controls, window);
        long start = System.nanoTime();
        long version = 0;
        long addedPass = -1;
        long shotPass = -1;
        for (long pass = 0; pass < MAX_PASSES && pass != shotPass; pass++) {
            version = Math.max(version, feed.pass(start + pass * PASS_NANOS));
            if (addedPass < 0 && pads.isConnected(0)) {
                addedPass = pass;
                shotPass = pass + SHOT_AFTER_ADDED_MILLIS * 1_000_000 / PASS_NANOS;
            }
            Thread.sleep(1);
        }
        if (shotPass < 0) {
            throw new IllegalStateException("the pretend controller never arrived");
        }
        BufferedImage shot = new WindowScreen(new Robot(), window).after(version);
        ImageIO.write(shot, "png", new File(args[0]));
        window.close();
        DesktopGamepads.stop();
        System.exit(0);
    }
}
