package quorvane.Kiravel.gamepad;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * The service that starts an emulated JVM's children (tests/java/child_service.sh) passes each
 * word and variable through as given, returns the output and exit value, kills a child that
 * outlives its bound, and a request that no service takes fails within its bound. Under emulation
 * the service the run was started beside is used; elsewhere the test starts one of its own.
 */
class ChildServiceTest {
    private static Process ownService;
    private static Path folder;

    @BeforeAll
    static void service(@TempDir Path scratch) throws IOException {
        folder = ChildService.folder();
        if (folder != null) {
            return;
        }
        folder = scratch;
        // The service runs until its command, cat, reads the end of its input.
        ownService = new ProcessBuilder("bash", System.getProperty("kiravel.test.childService"), "--folder", folder.toString(), "cat")
                .redirectErrorStream(true).redirectOutput(scratch.resolve("service-output").toFile()).start();
    }

    @AfterAll
    static void stopService() throws IOException, InterruptedException {
        if (ownService == null) {
            return;
        }
        ownService.getOutputStream().close();
        if (!ownService.waitFor(1, TimeUnit.MINUTES)) {
            ownService.destroyForcibly();
            throw new AssertionError("the child service did not end within a minute of its command's end");
        }
        String said = Files.readString(folder.resolve("service-output"));
        assertEquals(0, ownService.exitValue(), said);
        assertEquals("", said);
    }

    static Stream<Arguments> children() {
        return Stream.of(
                Arguments.of("words with spaces, quotes and an empty one", List.of("sh", "-c", "printf '<%s>' \"$@\"; exit 3", "sh",
                        "a b", "", "it's \"quoted\"", "$HOME", "*"), Map.of(), "<a b><><it's \"quoted\"><$HOME><*>", 3),
                Arguments.of("a line break and non-ASCII in a word", List.of("printf", "%s", "two\nlines \u00e9\u4e2d"), Map.of(),
                        "two\nlines \u00e9\u4e2d", 0),
                Arguments.of("variables added to the environment", List.of("sh", "-c", "printf '%s|%s' \"$KIRAVEL_ONE\" \"$KIRAVEL_TWO\""),
                        Map.of("KIRAVEL_ONE", "x=y z", "KIRAVEL_TWO", "line\nbreak"), "x=y z|line\nbreak", 0),
                Arguments.of("stdout and stderr together, no input", List.of("sh", "-c", "echo out; echo err >&2; cat; echo end"), Map.of(),
                        "out\nerr\nend\n", 0),
                Arguments.of("a child killed by a signal", List.of("sh", "-c", "kill -9 $$"), Map.of(), "", 137));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("children")
    void aChildRunsAsAskedAndItsOutputAndExitValueComeBack(String label, List<String> command, Map<String, String> environment,
            String output, int exitValue) throws Exception {
        ChildJvm.Finished child = ChildService.run(folder, command, environment, 60, ChildService.PATIENCE_SECONDS);
        assertEquals(output, child.output());
        assertEquals(exitValue, child.exitValue());
    }

    /**
     * The child's own child, in the background, is killed too (the whole process group goes). Its
     * pid is there when the child started within the bound, as it does on any but an absurdly
     * loaded machine; the outcome is checked either way.
     */
    @Test
    void aChildThatOutlivesItsBoundIsKilledWithItsOwnChildrenAndSaidToBe() throws Exception {
        Path pidFile = Files.createTempFile("kiravel-outlived-", ".pid");
        List<String> command = List.of("sh", "-c", "sleep 600 & echo $! >\"$0\"; wait", pidFile.toString());
        AssertionError error = assertThrows(AssertionError.class,
                () -> ChildService.run(folder, command, Map.of(), 2, ChildService.PATIENCE_SECONDS));
        assertEquals("the child never finished within 2 s: " + command + "\n", error.getMessage());
        String pid = Files.readString(pidFile).trim();
        Files.delete(pidFile);
        if (!pid.isEmpty()) {
            assertFalse(running(pid), "the child's own child " + pid + " still runs");
        }
    }

    /**
     * A service whose script is killed outright (no end of its command, no cleanup) stops serving
     * by itself rather than polling its folder for good. This starts a process, which an emulated
     * JVM does not do.
     */
    @Test
    void aServiceWhoseScriptIsKilledEndsItsLoop(@TempDir Path served) throws Exception {
        assumeTrue(ownService != null, "an emulated JVM starts no process of its own");
        Process service = new ProcessBuilder("bash", System.getProperty("kiravel.test.childService"), "--folder", served.toString(),
                "cat").redirectErrorStream(true).redirectOutput(served.resolve("service-output").toFile()).start();
        // Served once, so the loop is surely running when the script is killed.
        assertEquals(0, ChildService.run(served, List.of("true"), Map.of(), 60, ChildService.PATIENCE_SECONDS).exitValue());
        service.destroyForcibly().waitFor(1, TimeUnit.MINUTES);
        service.getOutputStream().close(); // which ends its command, cat
        String folder = served.toString();
        for (int check = 0; !processesNaming(folder).isEmpty(); check++) {
            if (check == 600) {
                throw new AssertionError("30 s after its script was killed, these still run: " + processesNaming(folder));
            }
            Thread.sleep(50);
        }
    }

    /** The running processes whose command line names {@code word} (by pid). */
    private static List<String> processesNaming(String word) throws IOException {
        List<String> found = new ArrayList<>();
        try (DirectoryStream<Path> processes = Files.newDirectoryStream(Path.of("/proc"), "[0-9]*")) {
            for (Path process : processes) {
                try {
                    String command = new String(Files.readAllBytes(process.resolve("cmdline")), StandardCharsets.UTF_8);
                    String pid = process.getFileName().toString();
                    if (command.contains(word) && running(pid)) {
                        found.add(pid + " " + command.replace('\0', ' '));
                    }
                } catch (NoSuchFileException e) {
                    // ended meanwhile
                }
            }
        }
        return found;
    }

    /** Whether the process runs: it is there and not a zombie (no init may have reaped it yet). */
    private static boolean running(String pid) throws IOException {
        String line;
        try {
            line = Files.readString(Path.of("/proc", pid, "stat"));
        } catch (NoSuchFileException e) {
            return false;
        }
        // The state follows the command's name, which is in parentheses and may hold any byte.
        char state = line.charAt(line.lastIndexOf(')') + 2);
        return state != 'Z' && state != 'X';
    }

    @Test
    void aRequestThatNoServiceTakesFailsWithinItsBound(@TempDir Path unserved) {
        List<String> command = List.of("true");
        AssertionError error = assertThrows(AssertionError.class, () -> ChildService.run(unserved, command, Map.of(), 1, 1));
        assertEquals("the child service in " + unserved + " never took the request within 2 s: " + command, error.getMessage());
    }
}
