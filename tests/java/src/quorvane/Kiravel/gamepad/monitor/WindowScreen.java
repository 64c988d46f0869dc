package quorvane.Kiravel.gamepad.monitor;

import java.awt.Point;
import java.awt.Rectangle;
import java.awt.Robot;
import java.awt.image.BufferedImage;
import java.lang.reflect.InvocationTargetException;
import java.util.Arrays;
import javax.swing.SwingUtilities;

/** The window as it is on the screen: waits for a picture to be painted, then reads the screen's pixels. */
final class WindowScreen {
    /** How long a picture may take to reach the screen, and how many reads it may take to hold still. */
    private static final long PAINT_WAIT_MILLIS = 10_000;
    private static final int STILL_READS = 50;

    private final Robot robot;
    private final PadWindow window;

    WindowScreen(Robot robot, PadWindow window) {
        this.robot = robot;
        this.window = window;
    }

    /**
     * The window's pixels once the picture of {@code version} was painted and the screen holds
     * still (two reads alike), as a person would see it: x and y are the view's own.
     */
    BufferedImage after(long version) throws InterruptedException, InvocationTargetException {
        long waited = 0;
        while (window.view.paintedVersion() < version) {
            if (waited >= PAINT_WAIT_MILLIS) {
                throw new AssertionError("the window did not paint picture " + version + " within "
                        + PAINT_WAIT_MILLIS + " ms; it painted " + window.view.paintedVersion());
            }
            Thread.sleep(10);
            waited += 10;
        }
        robot.waitForIdle();
        Point[] at = new Point[1];
        int[] size = new int[2];
        SwingUtilities.invokeAndWait(() -> {
            at[0] = window.view.getLocationOnScreen();
            size[0] = window.view.getWidth();
            size[1] = window.view.getHeight();
        });
        Rectangle area = new Rectangle(at[0].x, at[0].y, size[0], size[1]);
        BufferedImage previous = robot.createScreenCapture(area);
        for (int read = 0; read < STILL_READS; read++) {
            Thread.sleep(20);
            BufferedImage current = robot.createScreenCapture(area);
            if (same(previous, current)) {
                return current;
            }
            previous = current;
        }
        throw new AssertionError("the screen kept changing over " + STILL_READS + " reads after picture " + version);
    }

    static boolean same(BufferedImage a, BufferedImage b) {
        return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight()
                && Arrays.equals(a.getRGB(0, 0, a.getWidth(), a.getHeight(), null, 0, a.getWidth()),
                        b.getRGB(0, 0, b.getWidth(), b.getHeight(), null, 0, b.getWidth()));
    }
}
