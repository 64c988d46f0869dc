package quorvane.Kiravel.gamepad.internal.loader;

import java.io.File;
import java.io.IOException;
import java.nio.channels.FileChannel;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * Finds and loads the bridge once per JVM, in the order {@link quorvane.Kiravel.gamepad.DesktopGamepads#load()} gives,
 * each file checked by {@link LibraryFile} before the JVM sees it. Any failure, short of the
 * JVM's own {@link VirtualMachineError}, is kept: every later attempt reports it again rather
 * than trying anew with a different outcome.
 *
 * <p>The bridge's state is the process's, so a second class loader with its own copy of these
 * classes would run a second SDL beside the first, and both would hand out the same controller
 * IDs. The first loader to load the library therefore claims it in a system property, which
 * every class loader sees, and the others are refused; a loader that fails gives the claim up.
 */
public final class NativeLoader {
    public static final String LIBRARY_PROPERTY = "kiravel.gamepad.library";
    /** Set to who loaded the library, for every class loader of the process to see. */
    public static final String OWNER_PROPERTY = "kiravel.gamepad.loadedBy";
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
    public static void loadQuietly() {
        try {
            load();
        } catch (UnsatisfiedLinkError e) {
            // Kept in failure; load() reports it to whoever asks.
        } catch (VirtualMachineError e) {
            // Out of memory, say: nothing is kept, and the next load() tries again. The class
            // stays usable meanwhile, its constants and pure helpers included.
        }
    }

    /** Loads the library at most once; returns the candidates refused on the way to it. */
    public static synchronized List<String> load() {
        if (loadedFrom == null && failure == null) {
            // File channels refuse to work on an interrupted thread: the flag waits until the attempt is over.
            boolean interrupted = Thread.interrupted();
            try {
                attempt();
            } finally {
                if (interrupted) {
                    Thread.currentThread().interrupt();
                }
            }
        }
        if (failure != null) {
            throw new UnsatisfiedLinkError(failure);
        }
        return refused;
    }

    private static void attempt() {
        String claim = "class loader " + describe(NativeLoader.class.getClassLoader());
        // No loader claims with an empty name: an empty value is what a launch script gives for an unset variable.
        System.getProperties().remove(OWNER_PROPERTY, "");
        Object owner = System.getProperties().putIfAbsent(OWNER_PROPERTY, claim);
        if (owner != null && !owner.equals(claim)) {
            failure = "The kiravel_gamepad native library is already loaded in this process by " + owner
                    + ", so this " + claim + " may not load a second copy: one process runs one bridge."
                    + " Load the quorvane.Kiravel.gamepad classes through one class loader that both share.";
            return;
        }
        Platform target = Platform.running();
        List<String> tried = new ArrayList<>();
        boolean ownFileWouldHelp = true;
        try {
            ownFileWouldHelp = search(target, tried);
        } catch (VirtualMachineError e) {
            throw e;
        } catch (Throwable e) {
            // Told apart by instanceof: a catch clause of its own would load the class at every start.
            if (e instanceof IllegalCallerException) {
                // System.load's refusal under --illegal-native-access=deny: no other file would fare better.
                boolean named = NativeLoader.class.getModule().isNamed();
                failure = "Could not load the kiravel_gamepad native library: this JVM denies native access to "
                        + (named ? "module " + MODULE : "code on the class path") + " (--illegal-native-access=deny)."
                        + " Run java with --enable-native-access="
                        + (named ? MODULE + " (with a capital K: module names are case-sensitive)" : "ALL-UNNAMED") + ".";
            } else {
                tried.add("the search stopped on " + e);
            }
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
     * Tries each place in turn until one loads; returns false when the trouble was where to
     * unpack the jar's copy, which a file of the user's own would not be the answer to.
     */
    private static boolean search(Platform target, List<String> tried) {
        String explicit = System.getProperty(LIBRARY_PROPERTY, "");
        // An empty value is what a launch script gives for a variable that is not set.
        if (!explicit.isEmpty()) {
            // Judged and loaded through java.io, whose classes the JVM has warmed up already: a
            // named file needs none of NIO's.
            String problem = tryFile(new File(explicit), null, false, target);
            if (problem != null) {
                tried.add("system property " + LIBRARY_PROPERTY + "=" + explicit + ": " + problem);
            }
            return true;
        }
        String path = System.getProperty("java.library.path", "");
        boolean found = false;
        for (String entry : path.split(File.pathSeparator)) {
            String dir = entry.isEmpty() ? "." : entry;
            File file = new File(dir, target.fileName());
            if (file.exists()) {
                found = true;
                String problem = tryFile(file, null, false, target);
                if (problem == null) {
                    return true;
                }
                tried.add("java.library.path: " + file + ": " + problem);
            }
        }
        String none = found ? null : "java.library.path (" + path + "): no " + target.fileName() + " there";
        if (none != null) {
            tried.add(none);
        }
        String from = target.nativeDirectory();
        if (from == null) {
            tried.add("jar: no native for " + target.osName() + " on " + target.osArch() + "; the jar holds " + Platform.heldNatives());
            return false;
        }
        String resource = Platform.resource(from);
        String sha256;
        try {
            sha256 = Unpacking.recordedSha256(resource);
        } catch (IOException e) {
            tried.add("jar entry " + resource + ": " + e.getMessage()
                    + (Unpacking.NOT_IN_JAR.equals(e.getMessage()) ? "; the jar holds " + Platform.heldNatives() : ""));
            return true;
        }
        String tmpdir = System.getProperty("java.io.tmpdir", "");
        String folder = Unpacking.folderName(target.windows());
        Path root;
        Path kept;
        try {
            root = OwnFolders.root(tmpdir);
            kept = Unpacking.kept(root, folder, sha256, target.fileName());
        } catch (IOException e) {
            tried.add("jar entry " + resource + ": " + e.getMessage());
            return false;
        }
        if (kept != null) {
            loadCopy(resource, kept, null, target, tried, none);
            return true;
        }
        Unpacking.Copy copy;
        try {
            copy = Unpacking.shared(new Unpacking.Entry(resource, sha256, null), root, folder);
        } catch (IOException e) {
            tried.add("jar entry " + resource + ": " + e.getMessage());
            // Bytes refused are the jar's fault, not the folder's: a file of the user's own would help.
            // (Told by instanceof rather than a catch of its own, which would load the class at every start.)
            return e instanceof Unpacking.Refused;
        }
        try (copy) {
            loadCopy(resource, copy.file(), copy.held(), target, tried, none);
        } catch (IOException e) {
            // Closing a file opened for reading: nothing to report.
        } finally {
            if (copy.temporary()) {
                NewCopies.remove(copy.file());
            }
        }
        return true;
    }

    /** Loads the jar's copy at {@code file}; what java.library.path lacked is no reason once it loads. */
    private static void loadCopy(String resource, Path file, FileChannel held, Platform target, List<String> tried, String none) {
        String problem = tryFile(file.toFile(), held, true, target);
        if (problem == null) {
            tried.remove(none);
        } else {
            tried.add("jar entry " + resource + " at " + file + ": " + problem);
        }
    }

    /**
     * Checks and loads one file, through {@code held} where the caller holds it open ({@code
     * recorded}: the jar's copy, whose bytes are the build's); null when it loaded, otherwise the
     * reason it did not.
     */
    private static String tryFile(File file, FileChannel held, boolean recorded, Platform target) {
        String problem = null;
        // The jar's copy holds the very bytes the build recorded for this platform (checked when the
        // copy was made, and guarded by its folders since): its headers can tell nothing new.
        try {
            if (!recorded) {
                problem = held == null ? LibraryFile.problem(file, target) : LibraryFile.problem(held, target);
            }
        } catch (IOException e) {
            problem = "cannot be read: " + e.getMessage();
        }
        if (problem == null) {
            try {
                System.load(file.getAbsolutePath());
                loadedFrom = file.toString();
                return null;
            } catch (UnsatisfiedLinkError | RuntimeException e) {
                // A security manager's refusal is a reason too; anything else (the refusal of
                // native access) ends the search.
                if (e instanceof RuntimeException && !(e instanceof SecurityException)) {
                    throw e;
                }
                String message = e.getMessage();
                problem = explainLoadError(message, Platform.readMaps(),
                        message != null && message.contains("failed to map segment") && onNoexecMount(file));
            }
        }
        return problem;
    }

    /**
     * The JVM's message, with what it means where that is plain from it and holds: {@code maps}
     * is the process's {@code /proc/self/maps}, which tells which glibc it runs on, and {@code
     * noexec} whether the file is on a file system mounted noexec. A damaged file draws the same
     * words from the dynamic linker, so a guess is added only when the system shows it true.
     */
    static String explainLoadError(String message, String maps, boolean noexec) {
        if (message == null) {
            return "the JVM refused it without a reason";
        }
        if (message.contains("failed to map segment") && noexec) {
            return message + " (its directory is on a file system mounted noexec: point -Djava.io.tmpdir,"
                    + " or -D" + LIBRARY_PROPERTY + " at a copy, somewhere else)";
        }
        if (message.contains("already loaded in another classloader")) {
            return message + " (" + ANOTHER_LOADER + " of this process loaded this file: one process runs one bridge)";
        }
        String version = Platform.glibcVersionOfMaps(maps);
        String wanted = requiredGlibc(message);
        if (version != null && wanted != null && minor(version) < minor(wanted)) {
            return message + " (this system's glibc is " + version + "; the jar's natives need glibc " + GLIBC_FLOOR
                    + " or newer)";
        }
        return message;
    }

    /** The glibc version the dynamic linker says is missing ("version `GLIBC_2.14' not found"), or null. */
    private static String requiredGlibc(String message) {
        String mark = "version `GLIBC_";
        int from = message.indexOf(mark);
        int to = from < 0 ? -1 : message.indexOf('\'', from + mark.length());
        if (to < 0 || !message.startsWith(" not found", to + 1)) {
            return null;
        }
        String version = message.substring(from + mark.length(), to);
        return minor(version) < 0 ? null : version;
    }

    /** The minor number of a glibc version "2.N" (or "2.N.M"); -1 for anything else. */
    private static int minor(String version) {
        if (!version.startsWith("2.")) {
            return -1;
        }
        int end = version.indexOf('.', 2);
        end = end < 0 ? version.length() : end;
        // Read by hand: a catch of NumberFormatException would load that class at every start.
        int minor = 0;
        for (int i = 2; i < end; i++) {
            char c = version.charAt(i);
            if (c < '0' || c > '9' || minor > 9999) {
                return -1;
            }
            minor = minor * 10 + (c - '0');
        }
        return end == 2 ? -1 : minor;
    }

    /**
     * Whether {@code file} lies on a mount whose options, in the text of
     * {@code /proc/self/mountinfo}, include noexec: the mount point that is the longest prefix of
     * its real directory decides.
     */
    static boolean onNoexecMount(String mountinfo, String directory) {
        String best = null;
        boolean noexec = false;
        for (int start = 0, end; start < mountinfo.length(); start = end + 1) {
            end = mountinfo.indexOf('\n', start);
            if (end < 0) {
                end = mountinfo.length();
            }
            // id, parent id, major:minor, root, mount point, mount options, ...
            String[] fields = mountinfo.substring(start, end).split(" ");
            if (fields.length < 6) {
                continue;
            }
            String point = fields[4].replace("\\040", " ");
            boolean under = directory.equals(point) || point.equals("/")
                    || directory.startsWith(point) && directory.charAt(point.length()) == '/';
            if (under && (best == null || point.length() >= best.length())) {
                best = point;
                noexec = (',' + fields[5] + ',').contains(",noexec,");
            }
        }
        return noexec;
    }

    private static boolean onNoexecMount(File file) {
        try {
            String directory = file.getAbsoluteFile().getParentFile().getCanonicalPath();
            return onNoexecMount(Platform.readFile("/proc/self/mountinfo"), directory);
        } catch (IOException | RuntimeException e) {
            return false;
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
