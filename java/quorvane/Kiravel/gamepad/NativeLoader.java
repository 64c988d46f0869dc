package quorvane.Kiravel.gamepad;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.List;

/**
 * Finds and loads {@code libkiravel_gamepad.so} once per JVM.
 *
 * <p>Places are tried in this order, and the first that loads wins:
 * <ol>
 * <li>the file named by the system property {@value #LIBRARY_PROPERTY}, loaded as is
 *     (when the property is set nothing else is tried);</li>
 * <li>{@code libkiravel_gamepad.so} on {@code java.library.path};</li>
 * <li>the native built for this machine's C library, unpacked from the jar into a fresh
 *     directory that only the current user can read, and deleted again as soon as it is loaded
 *     (Linux keeps a loaded library mapped after its file is gone).</li>
 * </ol>
 */
final class NativeLoader {
    static final String LIBRARY_PROPERTY = "kiravel.gamepad.library";
    static final String FILE_NAME = "libkiravel_gamepad.so";
    static final String MUSL = "musl";
    static final String GLIBC = "glibc";

    private static String loadedFrom;

    private NativeLoader() {
    }

    /** Where the library was loaded from, or null before the first successful load. */
    static synchronized String loadedFrom() {
        return loadedFrom;
    }

    static synchronized void load() {
        if (loadedFrom != null) {
            return;
        }
        List<String> tried = new ArrayList<>();
        String explicit = System.getProperty(LIBRARY_PROPERTY);
        if (explicit != null) {
            try {
                System.load(explicit);
                loadedFrom = explicit;
                return;
            } catch (UnsatisfiedLinkError | SecurityException e) {
                tried.add("system property " + LIBRARY_PROPERTY + "=" + explicit + ": " + e.getMessage());
                throw failure(tried);
            }
        }
        try {
            System.loadLibrary("kiravel_gamepad");
            loadedFrom = "java.library.path";
            return;
        } catch (UnsatisfiedLinkError | SecurityException e) {
            tried.add("java.library.path (" + System.getProperty("java.library.path") + "): " + e.getMessage());
        }
        String resource = resourceForThisMachine(tried);
        if (resource != null) {
            loadFromJar(resource, tried);
        }
        if (loadedFrom == null) {
            throw failure(tried);
        }
    }

    private static void loadFromJar(String resource, List<String> tried) {
        Path file;
        try {
            file = extract(resource);
        } catch (IOException e) {
            tried.add("jar entry " + resource + ": " + e.getMessage());
            return;
        }
        try {
            System.load(file.toString());
            loadedFrom = file.toString();
        } catch (UnsatisfiedLinkError e) {
            tried.add("jar entry " + resource + " unpacked to " + file + ": " + e.getMessage()
                    + " (a temporary directory mounted noexec refuses this; -Djava.io.tmpdir picks another)");
        } finally {
            removeUnpacked(file);
        }
    }

    /** The jar entry of the native for this process's CPU and C library, or null with the reason in tried. */
    private static String resourceForThisMachine(List<String> tried) {
        String os = System.getProperty("os.name", "");
        String arch = System.getProperty("os.arch", "");
        if (!os.equals("Linux") || !(arch.equals("amd64") || arch.equals("x86_64"))) {
            tried.add("jar: no native for " + os + " on " + arch + "; the jar holds Linux x86-64 only");
            return null;
        }
        String libc = GLIBC;
        try {
            String seen = runningLibc();
            if (seen != null) {
                libc = seen;
            }
        } catch (IOException e) {
            // Without /proc the glibc build is the likelier fit; a failure names the choice.
        }
        return "natives/linux-x86_64/" + libc + "/" + FILE_NAME;
    }

    /**
     * Which C library a process runs on, from the text of its {@code /proc/<pid>/maps}: the
     * dynamic loader it has mapped tells, whatever the distribution. Null when neither shows.
     */
    static String libcOfMaps(String maps) {
        boolean glibc = false;
        for (String line : maps.split("\n")) {
            int slash = line.lastIndexOf('/');
            if (slash < 0) {
                continue;
            }
            String file = line.substring(slash + 1);
            if (file.startsWith("ld-musl-")) {
                return MUSL;
            }
            if (file.startsWith("ld-linux-") || file.startsWith("libc.so.6")) {
                glibc = true;
            }
        }
        return glibc ? GLIBC : null;
    }

    /** This process's C library as {@link #libcOfMaps} sees it, or null when it cannot tell. */
    static String runningLibc() throws IOException {
        return libcOfMaps(new String(Files.readAllBytes(Paths.get("/proc/self/maps")), StandardCharsets.UTF_8));
    }

    /**
     * Copies a jar entry into a new directory of a random name that only this user may enter,
     * as a file only this user may read; the caller deletes both.
     */
    static Path extract(String resource) throws IOException {
        try (InputStream in = NativeLoader.class.getClassLoader().getResourceAsStream(resource)) {
            if (in == null) {
                throw new IOException("not in the jar");
            }
            Path dir = Files.createTempDirectory("kiravel-gamepad-",
                    PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rwx------")));
            Path file = dir.resolve(FILE_NAME);
            try (OutputStream out = Files.newOutputStream(
                    Files.createFile(file, PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rw-------"))),
                    StandardOpenOption.WRITE)) {
                in.transferTo(out);
            } catch (IOException e) {
                removeUnpacked(file);
                throw e;
            }
            return file;
        }
    }

    /** Deletes an unpacked file and its directory now, or failing that when the JVM exits. */
    private static void removeUnpacked(Path file) {
        Path dir = file.getParent();
        try {
            Files.deleteIfExists(file);
            Files.deleteIfExists(dir);
        } catch (IOException e) {
            // Exit-time deletion runs in reverse order of registration: the file, then its directory.
            dir.toFile().deleteOnExit();
            file.toFile().deleteOnExit();
        }
    }

    private static UnsatisfiedLinkError failure(List<String> tried) {
        StringBuilder text = new StringBuilder("Could not load the kiravel_gamepad native library. Tried:");
        for (String place : tried) {
            text.append("\n  - ").append(place);
        }
        text.append("\nPoint -D").append(LIBRARY_PROPERTY)
                .append("=/path/to/").append(FILE_NAME).append(" at a build of the library for this machine.");
        return new UnsatisfiedLinkError(text.toString());
    }
}
