package quorvane.Kiravel.gamepad;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.lang.reflect.Method;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;
import javax.tools.JavaCompiler;
import javax.tools.ToolProvider;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** A controller's state from the moment it arrives, as the pretend controller's page shows it and GamepadState keeps it. */
class ArrivalStateTest {
    private static final int VENDOR = 0x045e;
    private static final int PRODUCT = 0x028e;

    @BeforeEach
    void startBridge() {
        assertNull(DesktopGamepads.start());
    }

    @AfterEach
    void stopBridge() {
        DesktopGamepads.stop();
    }

    /**
     * Compiles the snippet's first lines, exactly as written, into a method that ends by handing
     * back the array and the ID, and runs it against the real bridge.
     */
    private static int[] runSnippet(Path dir, List<String> lines) throws Exception {
        String source = "package quorvane.Kiravel.gamepad;\n"
                + "public final class Snippet {\n"
                + "    public static int[] run() {\n"
                + String.join("\n", lines) + "\n"
                + "        int[] result = Arrays.copyOf(records, records.length + 1);\n"
                + "        result[records.length] = id;\n"
                + "        return result;\n"
                + "    }\n"
                + "}\n";
        Path file = dir.resolve("quorvane/Kiravel/gamepad/Snippet.java");
        Files.createDirectories(file.getParent());
        Files.writeString(file, source.replace("public final class", "import java.util.Arrays;\npublic final class"));
        JavaCompiler javac = ToolProvider.getSystemJavaCompiler();
        assertNotNull(javac, "the tests run on a JDK");
        assertEquals(0, javac.run(null, null, null, "-cp", System.getProperty("java.class.path"),
                "-d", dir.toString(), file.toString()), source);
        // Its parent loads DesktopGamepads, so the snippet drives the bridge this test started.
        try (URLClassLoader loader = new URLClassLoader(new URL[] {dir.toUri().toURL()},
                ArrivalStateTest.class.getClassLoader())) {
            Method run = loader.loadClass("quorvane.Kiravel.gamepad.Snippet").getMethod("run");
            return (int[]) run.invoke(null);
        }
    }

    private static int[] firstRecords(int[] result, int count) {
        return Arrays.copyOf(result, 4 * count);
    }

    /** The snippet up to its first poll, then the whole of it: each poll gives what its comment says. */
    @Test
    void thePagesSnippetDoesWhatItSays(@TempDir Path dir) throws Exception {
        List<String> snippet = DocBlocks.firstJava("pretend-controller.md", "The pretend controller");
        int firstPoll = 0;
        while (firstPoll < snippet.size() && !snippet.get(firstPoll).contains("poll(")) {
            firstPoll++;
        }
        assertTrue(firstPoll < snippet.size(), "the snippet never polls: " + snippet);

        int[] arrived = runSnippet(dir.resolve("first"), snippet.subList(0, firstPoll + 1));
        int id = arrived[arrived.length - 1];
        assertArrayEquals(new int[] {1, id, 0x045e028e, 2, 3, id, 0, 1, 4, id, 0, -32768}, firstRecords(arrived, 3),
                "the snippet's first poll");
        DesktopGamepads.stop();
        assertNull(DesktopGamepads.start());

        int[] left = runSnippet(dir.resolve("whole"), snippet);
        id = left[left.length - 1];
        assertArrayEquals(new int[] {3, id, 0, 0, 4, id, 0, 0, 2, id, 0, 0}, firstRecords(left, 3),
                "the snippet's second poll");
        assertEquals(List.of(), Records.drain(), "nothing after the removed record");
    }

    /**
     * Held from the first update in which the controller is connected: down and at its value, but
     * not pressed in that update (it was down before the application saw it); its release is an
     * edge like any other.
     */
    @Test
    void gamepadStateShowsHeldControlsFromTheFirstUpdate() {
        GamepadState pads = new GamepadState();
        int id = DesktopGamepads.pretendPlug(VENDOR, PRODUCT);
        assertTrue(DesktopGamepads.pretendButton(GamepadButton.SOUTH, true));
        assertTrue(DesktopGamepads.pretendAxis(GamepadAxis.LEFTX, 20000));
        assertTrue(DesktopGamepads.pretendAxis(GamepadAxis.LEFT_TRIGGER, 32767));
        pads.update();

        assertEquals(0, pads.slotOf(id));
        assertTrue(pads.isConnected(0));
        assertTrue(pads.isDown(0, GamepadButton.SOUTH));
        assertFalse(pads.wasPressed(0, GamepadButton.SOUTH), "down before it arrived: no press edge");
        assertEquals(20000, pads.rawAxis(0, GamepadAxis.LEFTX));
        assertEquals(32767, pads.rawAxis(0, GamepadAxis.LEFT_TRIGGER));

        assertTrue(DesktopGamepads.pretendButton(GamepadButton.SOUTH, false));
        pads.update();
        assertFalse(pads.isDown(0, GamepadButton.SOUTH));
        assertTrue(pads.wasReleased(0, GamepadButton.SOUTH));
        assertFalse(pads.wasPressed(0, GamepadButton.SOUTH));

        assertTrue(DesktopGamepads.pretendButton(GamepadButton.SOUTH, true));
        pads.update();
        assertTrue(pads.wasPressed(0, GamepadButton.SOUTH), "a press after arrival is an edge");

        DesktopGamepads.pretendUnplug();
        pads.update();
        assertFalse(pads.isConnected(0));
        assertEquals(-1, pads.slotOf(id));
    }
}
