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
import java.util.concurrent.atomic.AtomicBoolean;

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

    private static String run(List<String> options, List<Path> classPath, Map<String, String> properties,
            Map<String, String> environment, Class<?> main, String... args) throws IOException, InterruptedException {
        List<String> command = new ArrayList<>();
        String launcher = System.getProperty("kiravel.test.launcher", "").trim();
        if (!launcher.isEmpty()) {
            command.addAll(List.of(launcher.split(" +")));
        }
        command.add(Paths.get(System.getProperty("java.home"), "bin", "java").toString());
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

    /** How long starting a child may take under an emulator before it is taken as stuck. */
    private static final long STUCK_START_MILLIS = 30_000;
    private static final int ATTEMPTS = 3;

    /**
     * Runs {@code command} with {@code environment} added, waiting at most {@code minutes}.
     * A hang is a failure of its own (a JVM stuck inside SDL), not something to wait out.
     *
     * <p>Under an emulator the JVM starts children by fork, and qemu's user-mode fork of a
     * threaded program can leave the child stuck before exec, with this JVM waiting inside
     * {@link ProcessBuilder#start()} for the exec that never comes. So there, a start that has
     * not returned after a while has its stuck child killed, which lets it return, and the
     * command is started again; none of the child's own code has run by then.
     */
    public static Finished runCommand(List<String> command, Map<String, String> environment, long minutes)
            throws IOException, InterruptedException {
        boolean emulated = !System.getProperty("kiravel.test.launcher", "").trim().isEmpty();
        for (int attempt = 1; ; attempt++) {
            Path log = Files.createTempFile("kiravel-child-", ".log");
            try {
                ProcessBuilder builder = new ProcessBuilder(command).redirectErrorStream(true).redirectOutput(log.toFile());
                builder.environment().putAll(environment);
                AtomicBoolean stuck = new AtomicBoolean();
                Process process;
                try {
                    process = emulated ? startWatched(builder, stuck) : builder.start();
                } catch (IOException e) {
                    // A start whose stuck child was killed may also end in an error.
                    if (!stuck.get() || attempt == ATTEMPTS) {
                        throw e;
                    }
                    continue;
                }
                if (!process.waitFor(minutes, TimeUnit.MINUTES)) {
                    process.destroyForcibly().waitFor();
                    throw new AssertionError("the child never finished: " + command + "\n" + Files.readString(log));
                }
                if (!stuck.get()) {
                    return new Finished(Files.readString(log, StandardCharsets.UTF_8), process.exitValue());
                }
                if (attempt == ATTEMPTS) {
                    throw new AssertionError("the child never started, " + ATTEMPTS + " times: " + command);
                }
            } finally {
                Files.delete(log);
            }
        }
    }

    /** Starts {@code builder}; if that takes too long, kills this JVM's children and sets {@code stuck}. */
    private static Process startWatched(ProcessBuilder builder, AtomicBoolean stuck) throws IOException {
        Thread watchdog = new Thread(() -> {
            try {
                Thread.sleep(STUCK_START_MILLIS);
            } catch (InterruptedException e) {
                return;
            }
            stuck.set(true);
            System.out.println("a child stuck before exec is killed and started again: " + builder.command());
            ProcessHandle.current().children().forEach(ProcessHandle::destroyForcibly);
        }, "kiravel-stuck-fork-watchdog");
        watchdog.setDaemon(true);
        watchdog.start();
        try {
            return builder.start();
        } finally {
            watchdog.interrupt();
            try {
                watchdog.join();
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
        }
    }
}
