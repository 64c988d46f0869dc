package quorvane.Kiravel.gamepad;

import quorvane.Kiravel.gamepad.internal.loader.NativeLoader;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;

/**
 * Runs a main class in a fresh JVM of the same JDK, under -Xcheck:jni, and returns what it printed.
 * A JVM of another architecture, run under an emulator, starts its children through the same
 * emulator: kiravel.test.launcher holds its command words.
 */
public final class ChildJvm {
    private ChildJvm() {
    }

    public static Path jar() {
        return Paths.get(System.getProperty("kiravel.test.jar"));
    }

    /** The host classes alone, without the natives the jar carries. */
    public static Path plainClasses() {
        return Paths.get(System.getProperty("kiravel.test.plainClasses"));
    }

    public static Path testClasses() {
        return Paths.get(System.getProperty("kiravel.test.testClasses"));
    }

    public static Path glibcLibrary() {
        return Paths.get(System.getProperty(NativeLoader.LIBRARY_PROPERTY));
    }

    private static final String MISSING_TMPDIR_WARNING = "WARNING: java.io.tmpdir directory does not exist";

    public static String run(List<Path> classPath, Map<String, String> properties, Class<?> main, String... args)
            throws IOException, InterruptedException {
        return run(NATIVE_ACCESS, classPath, properties, Map.of(), main, args);
    }

    /** As above, with {@code environment} added to this JVM's environment. */
    public static String run(List<Path> classPath, Map<String, String> properties, Map<String, String> environment,
            Class<?> main, String... args) throws IOException, InterruptedException {
        return run(NATIVE_ACCESS, classPath, properties, environment, main, args);
    }

    /** {@link #run} with the JVM options given instead of the one that grants native access. */
    public static String run(List<String> options, List<Path> classPath, Map<String, String> properties, Class<?> main,
            String... args) throws IOException, InterruptedException {
        return run(options, classPath, properties, Map.of(), main, args);
    }

    private static final List<String> NATIVE_ACCESS = List.of("--enable-native-access=ALL-UNNAMED");

    /** The command words that start a JVM of this JDK: its java, behind the emulator's words when there is one. */
    public static List<String> java() {
        List<String> command = new ArrayList<>();
        String launcher = System.getProperty("kiravel.test.launcher", "").trim();
        if (!launcher.isEmpty()) {
            command.addAll(List.of(launcher.split(" +")));
        }
        command.add(Paths.get(System.getProperty("java.home"), "bin", "java").toString());
        return command;
    }

    private static String run(List<String> options, List<Path> classPath, Map<String, String> properties,
            Map<String, String> environment, Class<?> main, String... args) throws IOException, InterruptedException {
        List<String> command = new ArrayList<>(java());
        command.add("-Xcheck:jni");
        command.addAll(options);
        properties.forEach((key, value) -> command.add("-D" + key + "=" + value));
        command.add("-cp");
        List<String> entries = new ArrayList<>();
        classPath.forEach(p -> entries.add(p.toString()));
        command.add(String.join(":", entries));
        command.add(main.getName());
        command.addAll(List.of(args));
        Finished child = runCommand(command, environment, 2);
        // JDK 21 and later warn at startup about a java.io.tmpdir that does not exist, which
        // one loader case sets up on purpose; that line is the JVM's, not the library's.
        String output = child.output().replace(MISSING_TMPDIR_WARNING + "\n", "");
        assertEquals(0, child.exitValue(), output);
        assertFalse(output.contains("WARNING"), output);
        return output;
    }

    /** What a child process printed (stdout and stderr together) and its exit value. */
    public record Finished(String output, int exitValue) {
    }

    /**
     * How many times longer an emulated JVM's children may take. They are emulated JVMs too, about
     * ten times slower than native ones, and a loaded machine slows them down more than it slows
     * a native one: HammerProbe's 1,500 restarts took 49 s at a load of 25 on 15 cores, and over
     * 120 s at 47.
     */
    private static final long EMULATED_SLOWER = 4;

    /**
     * Runs {@code command} with {@code environment} added, waiting at most {@code minutes}
     * ({@link #EMULATED_SLOWER} times that for an emulated JVM).
     * A hang is a failure of its own (a JVM stuck inside SDL), not something to wait out.
     *
     * <p>An emulated JVM starts no child itself (see {@link ChildService}): its children come from
     * the service that its test run was started beside.
     */
    public static Finished runCommand(List<String> command, Map<String, String> environment, long minutes)
            throws IOException, InterruptedException {
        Path service = ChildService.folder();
        if (service != null) {
            return ChildService.run(service, command, environment, TimeUnit.MINUTES.toSeconds(minutes) * EMULATED_SLOWER,
                    ChildService.PATIENCE_SECONDS);
        }
        if (!System.getProperty("kiravel.test.launcher", "").trim().isEmpty()) {
            throw new AssertionError("an emulated JVM may not fork a child (qemu can leave it stuck before exec):"
                    + " run it under tests/java/child_service.sh; " + command);
        }
        Path log = Files.createTempFile("kiravel-child-", ".log");
        try {
            ProcessBuilder builder = new ProcessBuilder(command).redirectErrorStream(true).redirectOutput(log.toFile())
                    .redirectInput(ProcessBuilder.Redirect.from(Path.of("/dev/null").toFile()));
            builder.environment().putAll(environment);
            Process process = builder.start();
            if (!process.waitFor(minutes, TimeUnit.MINUTES)) {
                process.destroyForcibly().waitFor(1, TimeUnit.MINUTES);
                throw new AssertionError("the child never finished within " + minutes + " min: " + command + "\n"
                        + Files.readString(log));
            }
            return new Finished(Files.readString(log, StandardCharsets.UTF_8), process.exitValue());
        } finally {
            Files.delete(log);
        }
    }
}
