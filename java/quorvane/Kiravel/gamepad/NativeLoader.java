package quorvane.Kiravel.gamepad;

import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.AccessDeniedException;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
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
 * <li>the file named by the system property {@value #LIBRARY_PROPERTY}
 *     (when the property is set nothing else is tried);</li>
 * <li>{@code libkiravel_gamepad.so} in each directory of {@code java.library.path}, in order;</li>
 * <li>the native built for this machine's architecture ({@code os.arch}: x86-64 or aarch64) and
 *     C library, unpacked from the jar into a fresh
 *     directory that only the current user can read, and deleted again as soon as it is loaded
 *     (Linux keeps a loaded library mapped after its file is gone).</li>
 * </ol>
 * Every file is checked by {@link LibraryFile} before the JVM sees it. A failure is kept: every
 * later attempt reports it again rather than trying anew with a different outcome.
 *
 * <p>The bridge's state is the process's, so a second class loader with its own copy of these
 * classes would run a second SDL beside the first, and both would hand out the same controller
 * IDs. The first loader to load the library therefore claims it in a system property, which
 * every class loader sees, and the others are refused.
 */
final class NativeLoader {
    static final String LIBRARY_PROPERTY = "kiravel.gamepad.library";
    /** Set to who loaded the library, for every class loader of the process to see. */
    static final String OWNER_PROPERTY = "kiravel.gamepad.loadedBy";
    static final String FILE_NAME = "libkiravel_gamepad.so";
    static final String MUSL = "musl";
    static final String GLIBC = "glibc";
    /** The architectures there are natives for, as the jar's directories name them. */
    static final String X86_64 = "x86_64";
    static final String AARCH64 = "aarch64";
    static final List<String> ARCHITECTURES = List.of(X86_64, AARCH64);
    static final List<String> LIBCS = List.of(GLIBC, MUSL);

    private static final String ANOTHER_LOADER = "another class loader";

    private static String loadedFrom;
    private static UnsatisfiedLinkError failure;

    private NativeLoader() {
    }

    /** Where the library was loaded from, or null before the first successful load. */
    static synchronized String loadedFrom() {
        return loadedFrom;
    }

    /** {@link #load()} for the host class's initialiser, which must not fail: the error is kept. */
    static void loadQuietly() {
        try {
            load();
        } catch (UnsatisfiedLinkError e) {
            // Kept in failure; load() reports it to whoever asks.
        }
    }

    static synchronized void load() {
        if (loadedFrom != null) {
            return;
        }
        if (failure == null) {
            failure = attempt();
        }
        if (failure != null) {
            UnsatisfiedLinkError again = new UnsatisfiedLinkError(failure.getMessage());
            again.initCause(failure);
            throw again;
        }
    }

    /** Loads the library; returns null on success, or the error that says why not. */
    private static UnsatisfiedLinkError attempt() {
        String claim = "class loader " + describe(NativeLoader.class.getClassLoader());
        Object owner = System.getProperties().putIfAbsent(OWNER_PROPERTY, claim);
        if (owner != null && !owner.equals(claim)) {
            return new UnsatisfiedLinkError("The kiravel_gamepad native library is already loaded in this process by "
                    + owner + ", so this " + claim + " may not load a second copy: one process runs one bridge."
                    + " Load the quorvane.Kiravel.gamepad classes through one class loader that both share.");
        }
        List<String> tried = new ArrayList<>();
        Target target = new Target(System.getProperty("os.arch", ""), runningLibcOrNull());
        String explicit = System.getProperty(LIBRARY_PROPERTY);
        if (explicit != null) {
            tryFile(Paths.get(explicit), "system property " + LIBRARY_PROPERTY + "=" + explicit, target, tried);
        } else {
            tryLibraryPath(target, tried);
            if (loadedFrom == null) {
                tryJar(target, tried);
            }
        }
        if (loadedFrom != null) {
            return null;
        }
        System.getProperties().remove(OWNER_PROPERTY, claim);
        return failure(tried);
    }

    /**
     * What this JVM can load: natives for its {@code os.arch} and for its C library
     * ({@link #GLIBC}, {@link #MUSL}, or null when it cannot be told).
     */
    record Target(String osArch, String libc) {
        /** The architecture's directory name ({@link #X86_64}, {@link #AARCH64}), or null when there is no native. */
        String arch() {
            return archOf(osArch);
        }
    }

    /** The jar's directory name for an {@code os.arch} value, or null when there is no native for it. */
    static String archOf(String osArch) {
        return switch (osArch) {
            case "amd64", "x86_64" -> X86_64;
            case "aarch64" -> AARCH64;
            default -> null;
        };
    }

    static String runningArch() {
        return archOf(System.getProperty("os.arch", ""));
    }

    static String resource(String arch, String libc) {
        return "natives/linux-" + arch + "/" + libc + "/" + FILE_NAME;
    }

    /** The natives this jar (or class path) holds, as "linux-aarch64/glibc, ...", or "none". */
    static String heldNatives() {
        List<String> held = new ArrayList<>();
        for (String arch : ARCHITECTURES) {
            for (String libc : LIBCS) {
                if (NativeLoader.class.getResource("/" + resource(arch, libc)) != null) {
                    held.add("linux-" + arch + "/" + libc);
                }
            }
        }
        return held.isEmpty() ? "none" : String.join(", ", held);
    }

    private static void tryLibraryPath(Target target, List<String> tried) {
        String path = System.getProperty("java.library.path", "");
        boolean any = false;
        for (String dir : path.split(File.pathSeparator)) {
            Path file = Paths.get(dir.isEmpty() ? "." : dir, FILE_NAME);
            if (Files.exists(file)) {
                any = true;
                if (tryFile(file, "java.library.path: " + file, target, tried)) {
                    return;
                }
            }
        }
        if (!any) {
            tried.add("java.library.path (" + path + "): no " + FILE_NAME + " there");
        }
    }

    private static void tryJar(Target target, List<String> tried) {
        String os = System.getProperty("os.name", "");
        if (!os.equals("Linux") || target.arch() == null) {
            tried.add("jar: no native for " + os + " on " + target.osArch() + "; the jar holds "
                    + heldNatives());
            return;
        }
        // Without /proc the glibc build is the likelier fit; a failure names the choice.
        String resource = resource(target.arch(), target.libc() == null ? GLIBC : target.libc());
        Path file;
        try {
            file = extract(resource);
        } catch (IOException e) {
            tried.add("jar entry " + resource + ": " + e.getMessage() + "; the jar holds " + heldNatives());
            return;
        }
        try {
            tryFile(file, "jar entry " + resource + " unpacked to " + file, target, tried);
        } finally {
            removeUnpacked(file);
        }
    }

    /** Checks and loads one file; true when it loaded, otherwise the reason is added to tried. */
    private static boolean tryFile(Path file, String place, Target target, List<String> tried) {
        String problem = LibraryFile.problem(file, target);
        if (problem == null) {
            try {
                System.load(file.toAbsolutePath().toString());
                loadedFrom = file.toString();
                return true;
            } catch (UnsatisfiedLinkError | SecurityException e) {
                problem = explainLoadError(e.getMessage());
            }
        }
        tried.add(place + ": " + problem);
        return false;
    }

    /** The JVM's message, with what it means where that is not plain from it. */
    static String explainLoadError(String message) {
        if (message == null) {
            return "the JVM refused it without a reason";
        }
        if (message.contains("failed to map segment")) {
            return message + " (its directory is on a file system mounted noexec: point -Djava.io.tmpdir,"
                    + " or -D" + LIBRARY_PROPERTY + " at a copy, somewhere else)";
        }
        if (message.contains("already loaded in another classloader")) {
            return message + " (" + ANOTHER_LOADER + " of this process loaded this file: one process runs one bridge)";
        }
        if (message.contains("GLIBC_")) {
            return message + " (this system's glibc is older than the 2.34 the library needs)";
        }
        return message;
    }

    /** This process's C library as {@link #libcOfMaps} sees it, or null when it cannot tell. */
    private static String runningLibcOrNull() {
        try {
            return runningLibc();
        } catch (IOException e) {
            return null;
        }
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
            String libc = libcOfFileName(line.substring(slash + 1));
            if (MUSL.equals(libc)) {
                return MUSL;
            }
            glibc |= GLIBC.equals(libc);
        }
        return glibc ? GLIBC : null;
    }

    /**
     * The C library that a dynamic loader's or a C library's file name belongs to: glibc's are
     * ld-linux-* and libc.so.6, and before glibc 2.34 the files those names link to, which carry
     * the version (ld-2.31.so, libc-2.31.so); musl's are ld-musl-*, libc.so (as Debian's musl-gcc
     * links it) and libc.musl-*.so.1 (as Alpine's does). Null for any other file.
     */
    static String libcOfFileName(String name) {
        if (name.startsWith("ld-musl-") || name.startsWith("libc.musl-") || name.equals("libc.so")) {
            return MUSL;
        }
        if (name.startsWith("ld-linux-") || name.startsWith("libc.so.6") || name.matches("(ld|libc)-2\\.[0-9]+\\.so")) {
            return GLIBC;
        }
        return null;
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
        try (InputStream in = NativeLoader.class.getResourceAsStream("/" + resource)) {
            if (in == null) {
                throw new IOException("not in the jar");
            }
            Path dir = createPrivateDirectory();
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

    private static Path createPrivateDirectory() throws IOException {
        String tmp = System.getProperty("java.io.tmpdir");
        try {
            return Files.createTempDirectory("kiravel-gamepad-",
                    PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rwx------")));
        } catch (NoSuchFileException e) {
            throw new IOException("java.io.tmpdir (" + tmp + ") does not exist;"
                    + " point -Djava.io.tmpdir at a directory that does", e);
        } catch (AccessDeniedException e) {
            throw new IOException("java.io.tmpdir (" + tmp + ") is not writable for this user;"
                    + " point -Djava.io.tmpdir at a directory that is", e);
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

    private static String describe(ClassLoader loader) {
        if (loader == null) {
            return "bootstrap";
        }
        String name = loader.getName();
        return (name == null ? loader.getClass().getName() : name) + "@"
                + Integer.toHexString(System.identityHashCode(loader));
    }

    private static UnsatisfiedLinkError failure(List<String> tried) {
        StringBuilder text = new StringBuilder("Could not load the kiravel_gamepad native library. Tried:");
        for (String place : tried) {
            text.append("\n  - ").append(place);
        }
        // Another file would not help against a copy that another class loader holds.
        if (tried.stream().noneMatch(reason -> reason.contains(ANOTHER_LOADER))) {
            text.append("\nPoint -D").append(LIBRARY_PROPERTY)
                    .append("=/path/to/").append(FILE_NAME).append(" at a build of the library for this machine.");
        }
        return new UnsatisfiedLinkError(text.toString());
    }
}
