package quorvane.Kiravel.gamepad.internal.loader;

import quorvane.Kiravel.gamepad.internal.linux.SmallFiles;

import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.NoSuchFileException;
import java.nio.file.OpenOption;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.attribute.FileAttribute;
import java.nio.file.attribute.PosixFilePermission;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * Whether a folder is this user's alone, so that no one else can swap what it holds; how to make
 * one; and where the jar's native may be unpacked at all. File systems with POSIX permissions
 * (Linux) are judged by owner and mode, Windows ones by owner and access control list.
 */
final class OwnFolders {
    /** The name of the loader's folders: the shared one, the cache one, and the prefix of private ones. */
    static final String NAME = "kiravel-gamepad";
    /** Where the default file system has POSIX permissions: everywhere but Windows, told without asking it (which costs a start). */
    private static final boolean POSIX = File.separatorChar == '/';
    private static final int OTHERS_WRITE = 0022;
    private static final int STICKY = 01000;
    private static final int FILE_TYPE = 0170000;
    private static final int REGULAR_FILE = 0100000;
    private static final int DIRECTORY = 0040000;
    private static final int SYMBOLIC_LINK = 0120000;

    private OwnFolders() {
    }

    /** Whether folders are judged by owner and mode (Linux) rather than by access list (Windows). */
    static boolean posix() {
        return POSIX;
    }

    /** For a new directory: only this user may enter it. */
    static FileAttribute<?>[] ownerOnly() {
        return POSIX ? posix(ownerOnlyDirectory()) : WindowsFolders.ownerOnly(true);
    }

    /** For a new file: only this user may read or change it. */
    static FileAttribute<?>[] ownerOnlyFile() {
        return POSIX ? posix(Set.of(PosixFilePermission.OWNER_READ, PosixFilePermission.OWNER_WRITE))
                : WindowsFolders.ownerOnly(false);
    }

    /**
     * rwx------, made only when a folder is: a later start makes none. Named one by one, as
     * parsing "rwx------" builds an EnumSet, whose first use costs a cold JVM reflection.
     */
    private static Set<PosixFilePermission> ownerOnlyDirectory() {
        return Set.of(PosixFilePermission.OWNER_READ, PosixFilePermission.OWNER_WRITE, PosixFilePermission.OWNER_EXECUTE);
    }

    private static FileAttribute<?>[] posix(Set<PosixFilePermission> permissions) {
        return new FileAttribute<?>[] {PosixFilePermissions.asFileAttribute(permissions)};
    }

    /**
     * The open options that deny others writing and deleting a file while it is open: the JDK's
     * NOSHARE options on Windows (found by name, as they are not in the standard API); none on
     * Linux, which has no such thing.
     */
    static List<OpenOption> denyingOthers() {
        return POSIX ? List.of() : WindowsFolders.denyingOthers();
    }

    /**
     * Why {@code dir} is not this user's alone (it is a link or not a directory, someone else
     * owns it, or others may write to it), or null when it is.
     */
    static String problem(Path dir) {
        if (!POSIX) {
            return WindowsFolders.problem(dir);
        }
        try {
            // One look at the folder itself: its mode tells its type too.
            return posixProblem(dir, false, true);
        } catch (IOException | RuntimeException e) {
            return dir + " cannot be examined: " + e;
        }
    }

    /** Judged by owner and mode; {@code stickyWillDo} lets a sticky folder that others write to pass. */
    private static String posixProblem(Path dir, boolean stickyWillDo, boolean directory) throws IOException {
        Map<String, Object> unix = Files.readAttributes(dir, "unix:uid,mode", LinkOption.NOFOLLOW_LINKS);
        int uid = (Integer) unix.get("uid");
        int mode = (Integer) unix.get("mode");
        if (directory && (mode & FILE_TYPE) == SYMBOLIC_LINK) {
            return dir + " is a link";
        }
        if (directory && (mode & FILE_TYPE) != DIRECTORY) {
            return dir + " is not a directory";
        }
        int me = MY_UID;
        // A folder of root's is no risk: root could change anything anyway.
        if (uid != me && (uid != 0 || !stickyWillDo)) {
            return dir + " belongs to user id " + uid + ", not to this user (" + me + ")";
        }
        if ((mode & OTHERS_WRITE) != 0 && !(stickyWillDo && (mode & STICKY) != 0)) {
            return dir + " is writable by other users" + (stickyWillDo ? " and not sticky" : "");
        }
        return null;
    }

    private static final int MY_UID = readUid();

    /** This process's effective user id, from {@code /proc/self/status}; -1 where it cannot be read. */
    static int myUid() {
        return MY_UID;
    }

    private static int readUid() {
        // Real, effective, saved and file-system ids; with no /proc, -1: nothing counts as this user's.
        return SmallFiles.idField(SmallFiles.field(SmallFiles.read(Paths.get("/proc/self/status")), "Uid:"), 1);
    }

    /**
     * Why {@code file} may not be trusted as a copy this user made: it is a link or not a
     * regular file, or (judged by owner and mode) someone else owns it or may write to it. Null
     * when it is this user's alone. On Windows the folder's access list decides, as for a new copy.
     */
    static String fileProblem(Path file) {
        try {
            if (!POSIX) {
                return Files.isRegularFile(file, LinkOption.NOFOLLOW_LINKS) ? null : file + " is not a regular file";
            }
            Map<String, Object> unix = Files.readAttributes(file, "unix:uid,mode", LinkOption.NOFOLLOW_LINKS);
            int mode = (Integer) unix.get("mode");
            if ((mode & FILE_TYPE) != REGULAR_FILE) {
                return file + " is not a regular file";
            }
            if ((Integer) unix.get("uid") != MY_UID || (mode & OTHERS_WRITE) != 0) {
                return file + " is not this user's alone";
            }
            return null;
        } catch (IOException | RuntimeException e) {
            return file + " cannot be examined: " + e;
        }
    }

    /** Gives a folder just made the owner-only mode asked for, which a umask such as 0277 cuts down. */
    static void undoUmask(Path dir) throws IOException {
        if (POSIX) {
            Files.setPosixFilePermissions(dir, ownerOnlyDirectory());
        }
    }

    /**
     * Where the jar's native may be unpacked, as a real path (no link in it), which is then used
     * as it was checked: {@code tmpdir} itself, when no one else can swap what this user makes in
     * it. That is always so on Windows (a new folder there is this user's alone). On Linux every
     * folder on the way to it must be root's or this user's, and writable by no one else unless
     * it is sticky, as /tmp is; otherwise the user's cache folder ({@code $XDG_CACHE_HOME}, else
     * {@code ~/.cache}) holds a {@code kiravel-gamepad} folder of this user's alone for it.
     * Failing both, the reason says what to change.
     */
    static Path root(String tmpdir, Path cacheHome) throws IOException {
        return root(tmpdir, cacheHome, false);
    }

    /** {@link #root(String, Path)} with the cache folder the environment names, looked up only when needed. */
    static Path root(String tmpdir) throws IOException {
        return root(tmpdir, null, true);
    }

    private static Path root(String tmpdir, Path givenCacheHome, boolean lookUp) throws IOException {
        Path real;
        try {
            real = Paths.get(tmpdir).toRealPath();
        } catch (IOException e) {
            // Told by instanceof: a catch of its own would load the class at every start.
            if (e instanceof NoSuchFileException) {
                throw new IOException(named(tmpdir) + " does not exist; point -Djava.io.tmpdir at a directory that does", e);
            }
            throw e;
        }
        if (!real.toFile().isDirectory()) {
            throw new IOException(named(tmpdir) + " is not a directory; point -Djava.io.tmpdir at a directory");
        }
        if (!POSIX) {
            return real;
        }
        String unsafe = chainProblem(real);
        if (unsafe == null) {
            return real;
        }
        // The environment is read only now: a JVM's first System.getenv costs it milliseconds.
        return CacheFolder.instead(named(tmpdir), unsafe, lookUp ? CacheFolder.cacheHome() : givenCacheHome);
    }

    /** How a reason names java.io.tmpdir: made only for a reason, as a start that goes well says nothing. */
    private static String named(String tmpdir) {
        return "java.io.tmpdir (" + tmpdir + ")";
    }

    /** Why someone else could rename what is in {@code real} or in a folder above it, or null. */
    static String chainProblem(Path real) throws IOException {
        for (Path dir = real; dir != null; dir = dir.getParent()) {
            String problem = posixProblem(dir, true, false);
            if (problem != null) {
                return problem;
            }
        }
        return null;
    }
}
