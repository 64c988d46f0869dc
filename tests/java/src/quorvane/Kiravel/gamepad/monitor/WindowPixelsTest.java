package quorvane.Kiravel.gamepad.monitor;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static quorvane.Kiravel.gamepad.monitor.PadLayout.*;

import java.awt.Point;
import java.awt.Robot;
import java.awt.event.InputEvent;
import java.awt.event.KeyEvent;
import java.awt.image.BufferedImage;
import java.io.StringReader;
import java.lang.reflect.InvocationTargetException;
import java.util.ArrayList;
import java.util.List;
import java.util.function.BooleanSupplier;
import javax.swing.SwingUtilities;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.condition.EnabledIfSystemProperty;
import quorvane.Kiravel.gamepad.DesktopGamepads;
import quorvane.Kiravel.gamepad.GamepadAxis;
import quorvane.Kiravel.gamepad.GamepadButton;
import quorvane.Kiravel.gamepad.GamepadRecorder;
import quorvane.Kiravel.gamepad.GamepadReplay;
import quorvane.Kiravel.gamepad.GamepadState;

/**
 * The monitor's window on a real display, read back from the screen: fed by the pretend
 * controller through the bridge, and by a small recording stepped with the keys a person
 * presses. Runs where a display is given (the window test starts Xvfb for it).
 */
@EnabledIfSystemProperty(named = "kiravel.test.display", matches = ".+")
class WindowPixelsTest {
    /** How long the bridge or the keys may take to show a change in the state. */
    private static final long STATE_WAIT_MILLIS = 5_000;

    /** Every button the window gives a place of its own. */
    private static final int[] PLACED = {
        GamepadButton.SOUTH, GamepadButton.EAST, GamepadButton.WEST, GamepadButton.NORTH,
        GamepadButton.BACK, GamepadButton.GUIDE, GamepadButton.START,
        GamepadButton.LEFT_STICK, GamepadButton.RIGHT_STICK,
        GamepadButton.LEFT_SHOULDER, GamepadButton.RIGHT_SHOULDER,
        GamepadButton.DPAD_UP, GamepadButton.DPAD_DOWN, GamepadButton.DPAD_LEFT, GamepadButton.DPAD_RIGHT,
    };

    private Robot robot;
    private ReplayControls controls;
    private PadWindow window;
    private WindowScreen screen;
    private GamepadState pads;
    private boolean bridgeStarted;

    @BeforeEach
    void openWindow() throws Exception {
        robot = new Robot();
        controls = new ReplayControls();
        window = PadWindow.open(controls);
        screen = new WindowScreen(robot, window);
        pads = new GamepadState();
    }

    @AfterEach
    void closeWindow() {
        window.close();
        if (bridgeStarted) {
            DesktopGamepads.stop();
        }
    }

    @Test
    void thePretendControllerLightsWhatIsHeldPutsItsSticksAndFillsItsTriggers() throws Exception {
        assertNull(DesktopGamepads.start());
        bridgeStarted = true;
        assertNotEquals(0, DesktopGamepads.pretendPlug(PretendSession.VENDOR, PretendSession.PRODUCT));
        GamepadWindow feed = new GamepadWindow(new MonitorState(pads), null, null, controls, window);
        BufferedImage shot = screen.after(passUntil(feed, () -> pads.isConnected(0), "the pretend controller to arrive"));
        assertEquals(PadPainter.PANEL.getRGB(), panelPixel(shot, 0, 4, 4), "slot 0 is drawn as taken");
        assertEquals(PadPainter.EMPTY_PANEL.getRGB(), panelPixel(shot, 1, 4, 4), "slot 1 is drawn as empty");
        assertLit(shot, 0, -1);

        for (int button : PLACED) {
            DesktopGamepads.pretendButton(button, true);
            shot = screen.after(passUntil(feed, () -> pads.isDown(0, button), GamepadButton.name(button) + " down"));
            assertLit(shot, 0, button);
            DesktopGamepads.pretendButton(button, false);
            shot = screen.after(passUntil(feed, () -> !pads.isDown(0, button), GamepadButton.name(button) + " up"));
            assertLit(shot, 0, -1);
        }

        int[][] sticks = {{0, 0}, {32767, 0}, {-32768, 0}, {0, 32767}, {0, -32768}, {16000, -16000}, {-20000, 25000}};
        for (int[] position : sticks) {
            for (int axis = GamepadAxis.LEFTX; axis <= GamepadAxis.RIGHTY; axis += 2) {
                int xAxis = axis;
                DesktopGamepads.pretendAxis(xAxis, position[0]);
                DesktopGamepads.pretendAxis(xAxis + 1, position[1]);
                shot = screen.after(passUntil(feed, () -> pads.rawAxis(0, xAxis) == position[0]
                        && pads.rawAxis(0, xAxis + 1) == position[1], GamepadAxis.name(xAxis) + " at " + position[0]));
                int[] centre = centre(xAxis == GamepadAxis.LEFTX ? GamepadButton.LEFT_STICK : GamepadButton.RIGHT_STICK);
                double[] dot = dotCentre(shot, panelX(0) + centre[0], panelY(0) + centre[1]);
                String where = GamepadAxis.name(xAxis) + " pair at " + position[0] + ", " + position[1];
                assertEquals(panelX(0) + centre[0] + unit(position[0]) * STICK_RADIUS, dot[0], 1.0, where + ": the dot's x");
                assertEquals(panelY(0) + centre[1] + unit(position[1]) * STICK_RADIUS, dot[1], 1.0, where + ": the dot's y");
                DesktopGamepads.pretendAxis(xAxis, 0);
                DesktopGamepads.pretendAxis(xAxis + 1, 0);
            }
        }

        // The pretend controller's triggers run from -32768 (rest) to 32767; SDL reports 0 to 32767.
        for (int pull : new int[] {-16384, 0, 16384, 32767, -32768}) {
            for (int axis = GamepadAxis.LEFT_TRIGGER; axis <= GamepadAxis.RIGHT_TRIGGER; axis++) {
                int trigger = axis;
                DesktopGamepads.pretendAxis(trigger, pull);
                int before = pads.rawAxis(0, trigger);
                shot = screen.after(passUntil(feed, () -> pads.rawAxis(0, trigger) != before,
                        GamepadAxis.name(trigger) + " pulled to " + pull));
                int value = pads.rawAxis(0, trigger);
                int x = panelX(0) + (trigger == GamepadAxis.LEFT_TRIGGER ? LEFT_TRIGGER_X : RIGHT_TRIGGER_X);
                assertEquals(value * (double) TRIGGER_WIDTH / 32767, litRun(shot, x, panelY(0) + TRIGGER_Y + TRIGGER_HEIGHT / 2),
                        1.0, GamepadAxis.name(trigger) + " at " + value + ": the lit length of its bar");
            }
        }

        // Nothing changes: nothing is handed to the window, and it is not painted again.
        long paints = window.view.paints();
        for (int pass = 0; pass < 30; pass++) {
            assertEquals(0, feed.pass(System.nanoTime()), "pass " + pass + " handed the window a picture while nothing moved");
        }
        robot.waitForIdle();
        assertEquals(paints, window.view.paints(), "the window was painted again while nothing moved");
    }

    /** Four pads of four types join, one presses, one leaves; stepped frame by frame with the keys. */
    private static final String RECORDING = String.join("\n",
            GamepadRecorder.HEADER,
            "began 2026-12-31T23:59:58Z",
            "frame 0",
            "1 11 " + (0x045e << 16 | 0x02ea) + " 3", "name 11 Xbox One pad",
            "1 12 " + (0x054c << 16 | 0x0ce6) + " 6", "name 12 PS5 pad",
            "1 13 " + (0x057e << 16 | 0x2009) + " 7", "name 13 Switch Pro pad",
            "1 14 " + (0x057e << 16 | 0x0337) + " 11", "name 14 GameCube pad",
            "frame 17",
            "3 12 0 1",
            "frame 33",
            "2 14 0 0",
            "end",
            "");

    /** What SDL documents each type's south, east, west and north buttons are labelled, in slot order. */
    private static final String[][] LABELS = {
        {"A", "B", "X", "Y"},                           // Xbox One
        {"Cross", "Circle", "Square", "Triangle"},      // PS5
        {"B", "A", "Y", "X"},                           // Switch Pro
        {"A", "X", "B", "Y"},                           // GameCube
    };

    @Test
    void aRecordingStepsFrameByFrameWithPadsJoiningPressingAndLeaving() throws Exception {
        GamepadReplay replay = new GamepadReplay(new StringReader(RECORDING));
        GamepadWindow feed = new GamepadWindow(new MonitorState(pads), null, replay, controls, window);
        screen.after(feed.pass(System.nanoTime()));
        assertEquals(1, feed.frame(), "the replay plays until paused");
        press(KeyEvent.VK_SPACE);
        waitFor(controls::paused, "Space to pause the replay");
        long version = 0;
        for (int pass = 0; pass < 10; pass++) {
            version = Math.max(version, feed.pass(System.nanoTime()));
        }
        assertEquals(1, feed.frame(), "a paused replay moved on");

        BufferedImage shot = screen.after(version);
        for (int slot = 0; slot < 4; slot++) {
            assertEquals(PadPainter.PANEL.getRGB(), panelPixel(shot, slot, 4, 4), "slot " + slot + " is drawn as taken");
            assertLit(shot, slot, -1);
        }
        List<String> labels = new ArrayList<>();
        List<BufferedImage> faces = new ArrayList<>();
        for (int slot = 0; slot < 4; slot++) {
            for (int button = GamepadButton.SOUTH; button <= GamepadButton.NORTH; button++) {
                int[] c = centre(button);
                labels.add(LABELS[slot][button]);
                faces.add(shot.getSubimage(panelX(slot) + c[0] - FACE_RADIUS, panelY(slot) + c[1] - FACE_RADIUS,
                        2 * FACE_RADIUS + 1, 2 * FACE_RADIUS + 1));
            }
        }
        for (int i = 0; i < faces.size(); i++) {
            for (int j = i + 1; j < faces.size(); j++) {
                String pair = "slot " + i / 4 + " button " + i % 4 + " (" + labels.get(i) + ") against slot " + j / 4
                        + " button " + j % 4 + " (" + labels.get(j) + ")";
                assertEquals(labels.get(i).equals(labels.get(j)), WindowScreen.same(faces.get(i), faces.get(j)),
                        pair + ": the same label must look the same, and another label otherwise");
            }
        }

        press(KeyEvent.VK_RIGHT);
        shot = screen.after(passUntil(feed, () -> feed.frame() == 2, "Right to step one frame"));
        for (int pass = 0; pass < 10; pass++) {
            feed.pass(System.nanoTime());
        }
        assertEquals(2, feed.frame(), "one step played more than one frame");
        assertLit(shot, 1, GamepadButton.SOUTH);
        assertLit(shot, 0, -1);
        assertLit(shot, 2, -1);

        press(KeyEvent.VK_RIGHT);
        shot = screen.after(passUntil(feed, () -> feed.frame() == 3, "Right to step to the GameCube pad leaving"));
        assertEquals(PadPainter.EMPTY_PANEL.getRGB(), panelPixel(shot, 3, 4, 4), "slot 3 is drawn empty once its pad left");
        assertEquals(PadPainter.PANEL.getRGB(), panelPixel(shot, 2, 4, 4), "slot 2 is still drawn as taken");

        press(KeyEvent.VK_RIGHT);
        passUntil(feed, feed::ended, "a step past the end of the recording");
        assertEquals(3, feed.frame(), "a step past the end of the recording counted a frame");
    }

    /** Runs the feed's passes until the state shows what is waited for; the version of the picture that shows it. */
    private long passUntil(GamepadWindow feed, BooleanSupplier shown, String waitingFor) throws InterruptedException {
        long version = window.view.paintedVersion();
        for (long waited = 0; waited <= STATE_WAIT_MILLIS; waited += 5) {
            long handed = feed.pass(System.nanoTime());
            version = Math.max(version, handed);
            if (shown.getAsBoolean()) {
                return version;
            }
            Thread.sleep(5);
        }
        throw new AssertionError("waited " + STATE_WAIT_MILLIS + " ms for " + waitingFor);
    }

    private static void waitFor(BooleanSupplier condition, String what) throws InterruptedException {
        for (long waited = 0; !condition.getAsBoolean(); waited += 10) {
            if (waited > STATE_WAIT_MILLIS) {
                throw new AssertionError("waited " + STATE_WAIT_MILLIS + " ms for " + what);
            }
            Thread.sleep(10);
        }
    }

    /** A key pressed as a person does, with the pointer clicked into the window first so that it has the focus. */
    private void press(int key) throws InvocationTargetException, InterruptedException {
        Point[] at = new Point[1];
        SwingUtilities.invokeAndWait(() -> at[0] = window.view.getLocationOnScreen());
        robot.mouseMove(at[0].x + MARGIN + 2, at[0].y + 4);
        robot.mousePress(InputEvent.BUTTON1_DOWN_MASK);
        robot.mouseRelease(InputEvent.BUTTON1_DOWN_MASK);
        robot.keyPress(key);
        robot.keyRelease(key);
        robot.waitForIdle();
    }

    /** Asserts that in a slot's panel {@code held} (or none, at -1) is drawn lit and every other placed button is not. */
    private static void assertLit(BufferedImage shot, int slot, int held) {
        for (int button : PLACED) {
            int[] at = sample(button);
            boolean lit = panelPixel(shot, slot, at[0], at[1]) == PadPainter.LIT.getRGB();
            assertEquals(button == held, lit, "slot " + slot + ": " + GamepadButton.name(button)
                    + (button == held ? " is held but not drawn lit" : " is drawn lit but not held"));
        }
    }

    /** A point inside a button's drawing away from its label, within its panel. */
    private static int[] sample(int button) {
        if (button == GamepadButton.LEFT_SHOULDER || button == GamepadButton.RIGHT_SHOULDER) {
            return new int[] {shoulderX(button) + 8, SHOULDER_Y + SHOULDER_HEIGHT / 2};
        }
        int[] c = centre(button);
        assertNotNull(c, GamepadButton.name(button) + " has no place");
        int inset = button == GamepadButton.LEFT_STICK || button == GamepadButton.RIGHT_STICK ? STICK_RADIUS - 8
                : button >= GamepadButton.SOUTH && button <= GamepadButton.NORTH ? FACE_RADIUS - 3
                : button >= GamepadButton.DPAD_UP ? 0 : SMALL_RADIUS - 3;
        return new int[] {c[0], c[1] + inset};
    }

    private static int panelPixel(BufferedImage shot, int slot, int x, int y) {
        return shot.getRGB(panelX(slot) + x, panelY(slot) + y);
    }

    /** The centre of the dot's pixels around a stick's centre. */
    private static double[] dotCentre(BufferedImage shot, int x, int y) {
        int reach = STICK_RADIUS + DOT_RADIUS + 2;
        double sumX = 0;
        double sumY = 0;
        int count = 0;
        for (int py = y - reach; py <= y + reach; py++) {
            for (int px = x - reach; px <= x + reach; px++) {
                if (shot.getRGB(px, py) == PadPainter.DOT.getRGB()) {
                    sumX += px;
                    sumY += py;
                    count++;
                }
            }
        }
        assertTrue(count > 0, "no dot drawn near " + x + ", " + y);
        return new double[] {sumX / count + 0.5, sumY / count + 0.5};
    }

    /** How many lit pixels run from {@code x} rightwards on row {@code y}. */
    private static int litRun(BufferedImage shot, int x, int y) {
        int run = 0;
        while (shot.getRGB(x + run, y) == PadPainter.LIT.getRGB()) {
            run++;
        }
        return run;
    }

    private static double unit(int value) {
        return Math.max(-1, Math.min(1, value / 32767.0));
    }
}
