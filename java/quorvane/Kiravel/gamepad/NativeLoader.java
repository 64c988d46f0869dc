package quorvane.Kiravel.gamepad;

import java.io.File;
import java.io.IOException;
import java.nio.channels.FileChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.AccessDeniedException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Finds and loads the bridge once per JVM, in the order {@link DesktopGamepads#load()} gives,
 * each file checked by {@link LibraryFile} before the JVM sees it. Any failure, short of the
 * JVM's own {@link VirtualMachineError}, is kept: every later attempt reports it again rather
 * than trying anew with a different outcome.
 *
 * <p>The bridge's state is the process's, so a second class loader with its own copy of these
 * classes would run a second SDL beside the first, and both would hand out the same controller
 * IDs. The first loader to load the library therefore claims it in a system property, which
 * every class loader sees, and the others are refused; a loader that fails gives the claim up.
 */
final class NativeLoader {
    static final String LIBRARY_PROPERTY = "kiravel.gamepad.library";
    /** Set to who loaded the library, for every class loader of the process to see. */
    static final String OWNER_PROPERTY = "kiravel.gamepad.loadedBy";
    static final String MUSL = "musl";
    static final String GLIBC = "glibc";
    /** The architectures there are natives for, as the jar's directories name them. */
    static final String X86_64 = "x86_64";
    static final String AARCH64 = "aarch64";
    static final List<String> ARCHITECTURES = List.of(X86_64, AARCH64);
    /** Every native a jar can hold, as its directory under {@code natives/}. */
    static final List<String> NATIVES = List.of("linux-x86_64/glibc", "linux-x86_64/musl",
            "linux-aarch64/glibc", "linux-aarch64/musl", "windows-x86_64");
    /** The oldest glibc the jar's Linux natives are built for. */
    static final String GLIBC_FLOOR = "2.17";

    private static final String ANOTHER_LOADER = "another class loader";
    private static final String MODULE = "quorvane.Kiravel.gamepad";

    private static String loadedFrom;
    private static List<String> refused = List.of();
    private static String failure;

    private NativeLoader() {
    }

    /** Where the library was loaded from, or null before the first successful load. */
    static synchronized String loadedFrom() {
        return loadedFrom;
    }

    /** {@link #load()} for the host class's initialiser, which must not fail: the failure is kept. */
    static void loadQuietly() {
        try {
            load();
        } catch (UnsatisfiedLinkError e) {
            // Kept in failure; load() reports it to whoever asks.
        }
    }

    /** Loads the library at most once; returns the candidates refused on the way to it. */
    static synchronized List<String> load() {
        if (loadedFrom == null && failure == null) {
            attempt();
        }
        if (failure != null) {
            throw new UnsatisfiedLinkError(failure);
        }
        return refused;
    }

    private static void attempt() {
        String claim = "class loader " + describe(NativeLoader.class.getClassLoader());
        Object owner = System.getProperties().putIfAbsent(OWNER_PROPERTY, claim);
        if (owner != null && !owner.equals(claim)) {
            failure = "The kiravel_gamepad native library is already loaded in this process by " + owner
                    + ", so this " + claim + " may not load a second copy: one process runs one bridge."
                    + " Load the quorvane.Kiravel.gamepad classes through one class loader that both share.";
            return;
        }
        Target target = Target.running();
        List<String> tried = new ArrayList<>();
        boolean ownFileWouldHelp = true;
        try {
            ownFileWouldHelp = search(target, tried);
        } catch (IllegalCallerException e) {
            // System.load's refusal under --illegal-native-access=deny: no other file would fare better.
            boolean named = NativeLoader.class.getModule().isNamed();
            failure = "Could not load the kiravel_gamepad native library: this JVM denies native access to "
                    + (named ? "module " + MODULE : "code on the class path") + " (--illegal-native-access=deny)."
                    + " Run java with --enable-native-access=" + (named ? MODULE : "ALL-UNNAMED") + ".";
        } catch (VirtualMachineError e) {
            throw e;
        } catch (Throwable e) {
            tried.add("the search stopped on " + e);
        } finally {
            if (loadedFrom == null) {
                System.getProperties().remove(OWNER_PROPERTY, claim);
            }
        }
        if (loadedFrom != null) {
            refused = List.copyOf(tried);
        } else if (failure == null) {
            failure = failure(tried, target.fileName(), ownFileWouldHelp && target.nativeDirectory() != null);
        }
    }

    /**
     * What a JVM can load, from its {@code os.name} and {@code os.arch} and, on Linux, its C
     * library ({@link #GLIBC}, {@link #MUSL}, or null when it cannot be told).
     */
    record Target(String osName, String osArch, String libc) {
        static Target running() {
            String os = System.getProperty("os.name", "");
            return new Target(os, System.getProperty("os.arch", ""), os.equals("Linux") ? libcOfMaps(readMaps()) : null);
        }

        boolean windows() {
            return osName.startsWith("Windows");
        }

        /** The architecture's directory name ({@link #X86_64}, {@link #AARCH64}), or null when there is no native. */
        String arch() {
            return archOf(osArch);
        }

        String fileName() {
            return windows() ? "kiravel_gamepad.dll" : "libkiravel_gamepad.so";
        }

        /** The jar's native for this JVM, as an entry of {@link #NATIVES}, or null when there is none. */
        String nativeDirectory() {
            // Without /proc the glibc build is the likelier fit; a failure names the choice.
            String wanted = windows() ? "windows-" + arch() : "linux-" + arch() + "/" + (libc == null ? GLIBC : libc);
            return (windows() || osName.equals("Linux")) && NATIVES.contains(wanted) ? wanted : null;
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

    /** The jar entry of a native of {@link #NATIVES}. */
    static String resource(String nativeDirectory) {
        return "natives/" + nativeDirectory + "/"
                + (nativeDirectory.startsWith("windows") ? "kiravel_gamepad.dll" : "libkiravel_gamepad.so");
    }

    /** The natives this jar (or class path) holds, as "linux-aarch64/glibc, ...", or "none". */
    static String heldNatives() {
        List<String> held = new ArrayList<>(NATIVES);
        held.removeIf(n -> NativeLoader.class.getResource("/" + resource(n)) == null);
        return held.isEmpty() ? "none" : String.join(", ", held);
    }

    /**
     * Tries each place in turn until one loads; returns false when the trouble was where to
     * unpack the jar's copy, which a file of the user's own would not be the answer to.
     */
    private static boolean search(Target target, List<String> tried) {
        String explicit = System.getProperty(LIBRARY_PROPERTY, "");
        // An empty value is what a launch script gives for a variable that is not set.
        if (!explicit.isEmpty()) {
            tryFile(Paths.get(explicit), null, "system property " + LIBRARY_PROPERTY + "=" + explicit, target, tried);
            return true;
        }
        String path = System.getProperty("java.library.path", "");
        String none = "java.library.path (" + path + "): no " + target.fileName() + " there";
        for (String dir : path.split(File.pathSeparator)) {
            Path file = Paths.get(dir.isEmpty() ? "." : dir, target.fileName());
            if (Files.exists(file)) {
                none = null;
                if (tryFile(file, null, "java.library.path: " + file, target, tried)) {
                    return true;
                }
            }
        }
        if (none != null) {
            tried.add(none);
        }
        String from = target.nativeDirectory();
        if (from == null) {
            tried.add("jar: no native for " + target.osName() + " on " + target.osArch() + "; the jar holds " + heldNatives());
            return false;
        }
        String resource = resource(from);
        Unpacking.Entry entry;
        try {
            entry = Unpacking.read(resource);
        } catch (IOException e) {
            tried.add("jar entry " + resource + ": " + e.getMessage()
                    + (e.getMessage().equals(Unpacking.NOT_IN_JAR) ? "; the jar holds " + heldNatives() : ""));
            return true;
        }
        String tmpdir = System.getProperty("java.io.tmpdir", "");
        Unpacking.Copy copy;
        try {
            Path root = OwnFolders.root(tmpdir, OwnFolders.cacheHome());
            copy = target.windows() ? Unpacking.shared(entry, root) : Unpacking.privately(entry, root);
        } catch (AccessDeniedException e) {
            tried.add("jar entry " + resource + ": java.io.tmpdir (" + tmpdir + ") is not writable for this user;"
                    + " point -Djava.io.tmpdir at a directory that is");
            return false;
        } catch (IOException e) {
            tried.add("jar entry " + resource + ": " + e.getMessage());
            return false;
        }
        try (copy) {
            if (tryFile(copy.file(), copy.held(), "jar entry " + resource + " unpacked to " + copy.file(), target, tried)) {
                tried.remove(none);
            }
        } catch (IOException e) {
            // Closing a file opened for reading: nothing to report.
        } finally {
            if (copy.temporary()) {
                Unpacking.remove(copy.file());
            }
        }
        return true;
    }

    /**
     * Checks and loads one file, through {@code held} where the caller holds it open; true when it
     * loaded, otherwise the reason is added to tried.
     */
    private static boolean tryFile(Path file, FileChannel held, String place, Target target, List<String> tried) {
        String problem;
        try {
            problem = held == null ? LibraryFile.problem(file, target) : LibraryFile.problem(held.position(0), target);
        } catch (IOException e) {
            problem = "cannot be read: " + e.getMessage();
        }
        if (problem == null) {
            try {
                System.load(file.toAbsolutePath().toString());
                loadedFrom = file.toString();
                return true;
            } catch (UnsatisfiedLinkError | SecurityException e) {
                problem = explainLoadError(e.getMessage(), readMaps());
            }
        }
        tried.add(place + ": " + problem);
        return false;
    }

    /**
     * glibc before 2.34, every one older than the floor among them, names its loader and its C
     * library with their version: ld-2.31.so, libc-2.31.so.
     */
    private static final String VERSIONED_GLIBC_FILE = "(?:ld|libc)-(2\\.[0-9]+)\\.so";
    private static final Pattern VERSIONED_GLIBC_MAPPING = Pattern.compile("/" + VERSIONED_GLIBC_FILE + "$", Pattern.MULTILINE);

    /**
     * The JVM's message, with what it means where that is not plain from it; {@code maps} is the
     * process's {@code /proc/self/maps}, which tells which glibc it runs on.
     */
    static String explainLoadError(String message, String maps) {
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
            Matcher found = VERSIONED_GLIBC_MAPPING.matcher(maps);
            return message + " (this system's glibc " + (found.find() ? "is " + found.group(1) : "lacks that version")
                    + "; the jar's natives need glibc " + GLIBC_FLOOR + " or newer)";
        }
        return message;
    }

    /** This process's {@code /proc/self/maps}, or "" where there is none. */
    static String readMaps() {
        try {
            return new String(Files.readAllBytes(Paths.get("/proc/self/maps")), StandardCharsets.UTF_8);
        } catch (IOException e) {
            return "";
        }
    }

    /**
     * Which C library a process runs on, from the text of its {@code /proc/<pid>/maps}: the
     * dynamic loader it has mapped tells, whatever the distribution. Null when neither shows.
     */
    static String libcOfMaps(String maps) {
        boolean glibc = false;
        for (String line : maps.split("\n")) {
            String libc = libcOfFileName(line.substring(line.lastIndexOf('/') + 1));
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
        if (name.startsWith("ld-linux-") || name.startsWith("libc.so.6") || name.matches(VERSIONED_GLIBC_FILE)) {
            return GLIBC;
        }
        return null;
    }

    private static String describe(ClassLoader loader) {
        if (loader == null) {
            return "bootstrap";
        }
        String name = loader.getName();
        return (name == null ? loader.getClass().getName() : name) + "@"
                + Integer.toHexString(System.identityHashCode(loader));
    }

    /** The reason of a failed search; {@code advise} when a build of the user's own is the way out. */
    private static String failure(List<String> tried, String fileName, boolean advise) {
        StringBuilder text = new StringBuilder("Could not load the kiravel_gamepad native library. Tried:");
        for (String place : tried) {
            text.append("\n  - ").append(place);
        }
        // Another file would not help against a copy that another class loader holds.
        if (advise && tried.stream().noneMatch(reason -> reason.contains(ANOTHER_LOADER))) {
            text.append("\nPoint -D").append(LIBRARY_PROPERTY)
                    .append("=/path/to/").append(fileName).append(" at a build of the library for this machine.");
        }
        return text.toString();
    }
}
