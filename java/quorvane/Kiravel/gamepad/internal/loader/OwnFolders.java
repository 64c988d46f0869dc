package quorvane.Kiravel.gamepad.internal.loader;

import quorvane.Kiravel.gamepad.internal.linux.SmallFiles;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.FileSystems;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.NoSuchFileException;
import java.nio.file.NotDirectoryException;
import java.nio.file.OpenOption;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.attribute.AclEntry;
import java.nio.file.attribute.AclEntryFlag;
import java.nio.file.attribute.AclEntryPermission;
import java.nio.file.attribute.AclEntryType;
import java.nio.file.attribute.AclFileAttributeView;
import java.nio.file.attribute.BasicFileAttributes;
import java.nio.file.attribute.FileAttribute;
import java.nio.file.attribute.PosixFilePermission;
import java.nio.file.attribute.PosixFilePermissions;
import java.nio.file.attribute.UserPrincipal;
import java.util.EnumSet;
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
    private static final boolean POSIX = FileSystems.getDefault().supportedFileAttributeViews().contains("posix");
    private static final int OTHERS_WRITE = 0022;
    private static final int STICKY = 01000;
    private static final int FILE_TYPE = 0170000;
    private static final int REGULAR_FILE = 0100000;
    private static final Set<PosixFilePermission> OWNER_ONLY = EnumSet.of(PosixFilePermission.OWNER_READ,
            PosixFilePermission.OWNER_WRITE, PosixFilePermission.OWNER_EXECUTE);
    private static final Set<AclEntryPermission> CHANGES = EnumSet.of(AclEntryPermission.WRITE_DATA,
            AclEntryPermission.APPEND_DATA, AclEntryPermission.DELETE_CHILD, AclEntryPermission.DELETE,
            AclEntryPermission.WRITE_ACL, AclEntryPermission.WRITE_OWNER);

    private OwnFolders() {
    }

    /** Whether folders are judged by owner and mode (Linux) rather than by access list (Windows). */
    static boolean posix() {
        return POSIX;
    }

    /** For a new directory: only this user may enter it. */
    static FileAttribute<?>[] ownerOnly() {
        return POSIX ? posix("rwx------") : acl(EnumSet.of(AclEntryFlag.FILE_INHERIT, AclEntryFlag.DIRECTORY_INHERIT));
    }

    /** For a new file: only this user may read or change it. */
    static FileAttribute<?>[] ownerOnlyFile() {
        return POSIX ? posix("rw-------") : acl(EnumSet.noneOf(AclEntryFlag.class));
    }

    private static FileAttribute<?>[] posix(String permissions) {
        return new FileAttribute<?>[] {PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString(permissions))};
    }

    /**
     * An access list of this user alone; none where this user's account cannot be looked up, so
     * that the folder inherits its parent's (the user's own temporary folder's, normally).
     */
    private static FileAttribute<?>[] acl(Set<AclEntryFlag> flags) {
        AclEntry entry;
        try {
            entry = AclEntry.newBuilder().setType(AclEntryType.ALLOW).setPrincipal(me())
                    .setPermissions(EnumSet.allOf(AclEntryPermission.class)).setFlags(flags).build();
        } catch (IOException | RuntimeException e) {
            return new FileAttribute<?>[0];
        }
        return new FileAttribute<?>[] {new FileAttribute<List<AclEntry>>() {
            @Override
            public String name() {
                return "acl:acl";
            }

            @Override
            public List<AclEntry> value() {
                return List.of(entry);
            }
        }};
    }

    private static UserPrincipal me() throws IOException {
        return FileSystems.getDefault().getUserPrincipalLookupService()
                .lookupPrincipalByName(System.getProperty("user.name"));
    }

    /**
     * The open options that deny others writing and deleting a file while it is open: the JDK's
     * NOSHARE options on Windows (found by name, as they are not in the standard API); none on
     * Linux, which has no such thing.
     */
    static List<OpenOption> denyingOthers() {
        if (POSIX) {
            return List.of();
        }
        try {
            Class<?> extended = Class.forName("com.sun.nio.file.ExtendedOpenOption");
            return List.of((OpenOption) extended.getField("NOSHARE_WRITE").get(null),
                    (OpenOption) extended.getField("NOSHARE_DELETE").get(null));
        } catch (ReflectiveOperationException | LinkageError e) {
            // A runtime image without jdk.unsupported: the owner-only folder still keeps others out.
            return List.of();
        }
    }

    /**
     * Why {@code dir} is not this user's alone (it is a link or not a directory, someone else
     * owns it, or others may write to it), or null when it is.
     */
    static String problem(Path dir) {
        try {
            BasicFileAttributes basic = Files.readAttributes(dir, BasicFileAttributes.class, LinkOption.NOFOLLOW_LINKS);
            // Windows reports a junction as a directory that is also "other".
            if (basic.isSymbolicLink() || basic.isOther()) {
                return dir + " is a link";
            }
            if (!basic.isDirectory()) {
                return dir + " is not a directory";
            }
            return POSIX ? posixProblem(dir, false) : aclProblem(dir);
        } catch (IOException | UnsupportedOperationException | IllegalArgumentException | SecurityException e) {
            return dir + " cannot be examined: " + e;
        }
    }

    /** Judged by owner and mode; {@code stickyWillDo} lets a sticky folder that others write to pass. */
    private static String posixProblem(Path dir, boolean stickyWillDo) throws IOException {
        Map<String, Object> unix = Files.readAttributes(dir, "unix:uid,mode", LinkOption.NOFOLLOW_LINKS);
        int uid = (Integer) unix.get("uid");
        int mode = (Integer) unix.get("mode");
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
        } catch (IOException | UnsupportedOperationException | IllegalArgumentException | SecurityException e) {
            return file + " cannot be examined: " + e;
        }
    }

    /** Gives a folder just made the owner-only mode asked for, which a umask such as 0277 cuts down. */
    static void undoUmask(Path dir) throws IOException {
        if (POSIX) {
            Files.setPosixFilePermissions(dir, OWNER_ONLY);
        }
    }

    private static String aclProblem(Path dir) throws IOException {
        AclFileAttributeView view = Files.getFileAttributeView(dir, AclFileAttributeView.class, LinkOption.NOFOLLOW_LINKS);
        UserPrincipal owner = view.getOwner();
        UserPrincipal me = me();
        if (!owner.equals(me)) {
            return dir + " belongs to " + owner.getName() + ", not to this user";
        }
        for (AclEntry entry : view.getAcl()) {
            if (entry.type() == AclEntryType.ALLOW && !entry.principal().equals(me)
                    && entry.permissions().stream().anyMatch(CHANGES::contains)) {
                return dir + " is writable by " + entry.principal().getName();
            }
        }
        return null;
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
        String named = "java.io.tmpdir (" + tmpdir + ")";
        Path real;
        try {
            real = Paths.get(tmpdir).toRealPath();
        } catch (NoSuchFileException e) {
            throw new NoSuchFileException(named + " does not exist; point -Djava.io.tmpdir at a directory that does");
        }
        if (!Files.isDirectory(real)) {
            throw new NotDirectoryException(named + " is not a directory; point -Djava.io.tmpdir at a directory");
        }
        if (!POSIX) {
            return real;
        }
        String unsafe = chainProblem(real);
        if (unsafe == null) {
            return real;
        }
        // The environment is read only now: a JVM's first System.getenv costs it milliseconds.
        Path cacheHome = lookUp ? cacheHome() : givenCacheHome;
        String cache;
        Path folder = null;
        if (cacheHome == null) {
            cache = "no cache folder (neither $XDG_CACHE_HOME nor user.home is set)";
        } else if (!cacheHome.isAbsolute()) {
            cache = cacheHome + " is a relative path (user.home is not an absolute path), which would name a folder"
                    + " in whatever the working directory is";
        } else {
            folder = ownCacheFolder(cacheHome);
            cache = folder == null ? cacheProblem(cacheHome) : problem(folder);
        }
        if (cache == null) {
            return folder;
        }
        throw new IOException(named + " is no safe place for it: " + unsafe + ", so they could swap the library"
                + " before it loads; nor is the cache folder: " + cache + ". Point -Djava.io.tmpdir at a directory"
                + " only you can write to, or make that one sticky (chmod +t)");
    }

    /**
     * The cache folder the user's environment names ({@code $XDG_CACHE_HOME} when absolute, as
     * the XDG rules ask, else {@code user.home}'s {@code .cache}, which may be relative: refused
     * by {@link #root}), or null when it names none.
     */
    static Path cacheHome() {
        String xdg = System.getenv("XDG_CACHE_HOME");
        if (xdg != null && Paths.get(xdg).isAbsolute()) {
            return Paths.get(xdg);
        }
        String home = System.getProperty("user.home");
        return home == null || home.isEmpty() ? null : Paths.get(home, ".cache");
    }

    /**
     * The real path of {@code cacheHome}'s {@code kiravel-gamepad} folder, made unless it
     * exists, when every folder on the way to it is safe; null otherwise.
     */
    private static Path ownCacheFolder(Path cacheHome) {
        try {
            makeUnlessThere(cacheHome);
            Path real = cacheHome.toRealPath();
            if (chainProblem(real) != null) {
                return null;
            }
            Path folder = real.resolve(NAME);
            try {
                Files.createDirectory(folder, ownerOnly());
                undoUmask(folder);
            } catch (FileAlreadyExistsException e) {
                // Made by an earlier start; judged by the caller.
            }
            return folder;
        } catch (IOException | SecurityException e) {
            return null;
        }
    }

    /** Some JDKs' createDirectories refuses a link to a folder as already there: a folder there, linked or not, is left as it is. */
    private static void makeUnlessThere(Path dir) throws IOException {
        if (!Files.isDirectory(dir)) {
            Files.createDirectories(dir, ownerOnly());
        }
    }

    /** Why the cache folder cannot hold the copy, once {@link #ownCacheFolder} found that it cannot. */
    private static String cacheProblem(Path cacheHome) {
        try {
            makeUnlessThere(cacheHome);
            Path real = cacheHome.toRealPath();
            String chain = chainProblem(real);
            return chain != null ? chain : real.resolve(NAME) + " cannot be made";
        } catch (IOException | SecurityException e) {
            return cacheHome.resolve(NAME) + " cannot be made: " + e;
        }
    }

    /** Why someone else could rename what is in {@code real} or in a folder above it, or null. */
    private static String chainProblem(Path real) throws IOException {
        for (Path dir = real; dir != null; dir = dir.getParent()) {
            String problem = posixProblem(dir, true);
            if (problem != null) {
                return problem;
            }
        }
        return null;
    }
}
