package quorvane.Kiravel.gamepad;

import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.Comparator;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.stream.Stream;

/**
 * Child processes that tests/java/child_service.sh starts for this JVM, which never forks them
 * itself: under qemu's user-mode emulation a fork of the JVM can stick before exec. A request is a
 * folder in the service's folder; the script's header describes the files.
 */
final class ChildService {
    private ChildService() {
    }

    static final String FOLDER_VARIABLE = "KIRAVEL_TEST_CHILD_SERVICE";
    /** How much longer than a child's own bound the service may take to report on it. */
    static final long PATIENCE_SECONDS = 60;
    private static final long POLL_MILLIS = 20;
    private static final AtomicInteger REQUESTS = new AtomicInteger();

    /** The folder of the service that runs this JVM's children, or null when there is none. */
    static Path folder() {
        String folder = System.getenv(FOLDER_VARIABLE);
        return folder == null || folder.isEmpty() ? null : Path.of(folder);
    }

    /**
     * Has the service in {@code folder} run {@code command} with {@code environment} added, bound
     * to {@code seconds}, and waits for its report at most {@code patienceSeconds} longer.
     */
    static ChildJvm.Finished run(Path folder, List<String> command, Map<String, String> environment, long seconds,
            long patienceSeconds) throws IOException, InterruptedException {
        if (!Files.isDirectory(folder)) {
            throw new AssertionError("no child service folder " + folder + " (" + FOLDER_VARIABLE + ")");
        }
        String name = "child-" + REQUESTS.incrementAndGet();
        Path fresh = Files.createDirectory(folder.resolve(name + ".new"));
        Files.write(fresh.resolve("argv"), words(command.stream()));
        Files.write(fresh.resolve("env"), words(environment.entrySet().stream().map(e -> e.getKey() + "=" + e.getValue())));
        Files.writeString(fresh.resolve("seconds"), seconds + "\n");
        Path request = folder.resolve(name + ".request");
        Files.move(fresh, request, StandardCopyOption.ATOMIC_MOVE);

        Path running = folder.resolve(name + ".running");
        Path status = running.resolve("status");
        long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(seconds + patienceSeconds);
        while (!Files.exists(status)) {
            if (System.nanoTime() - deadline > 0) {
                String state = Files.exists(request) ? "never took the request" : "took the request but never reported on it";
                throw new AssertionError("the child service in " + folder + " " + state + " within "
                        + (seconds + patienceSeconds) + " s: " + command);
            }
            Thread.sleep(POLL_MILLIS);
        }
        String value = Files.readString(status, StandardCharsets.UTF_8).trim();
        String output = Files.readString(running.resolve("out"), StandardCharsets.UTF_8);
        delete(running);
        if (value.equals("timeout")) {
            throw new AssertionError("the child never finished within " + seconds + " s: " + command + "\n" + output);
        }
        return new ChildJvm.Finished(output, Integer.parseInt(value));
    }

    /** The words, each ended by a NUL byte, as the script's mapfile -d '' reads them. */
    private static byte[] words(Stream<String> words) {
        StringBuilder all = new StringBuilder();
        words.forEach(word -> {
            if (word.indexOf('\0') >= 0) {
                throw new IllegalArgumentException("a NUL byte cannot be passed to a child: " + word);
            }
            all.append(word).append('\0');
        });
        return all.toString().getBytes(StandardCharsets.UTF_8);
    }

    private static void delete(Path folder) throws IOException {
        try (Stream<Path> files = Files.walk(folder)) {
            files.sorted(Comparator.reverseOrder()).forEach(file -> {
                try {
                    Files.delete(file);
                } catch (IOException e) {
                    throw new UncheckedIOException(e);
                }
            });
        }
    }
}
