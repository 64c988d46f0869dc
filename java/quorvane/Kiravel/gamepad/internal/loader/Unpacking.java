package quorvane.Kiravel.gamepad.internal.loader;

import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.AccessDeniedException;
import java.nio.file.DirectoryStream;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.OpenOption;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.FileTime;
import java.time.Duration;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.Set;

/**
 * Puts the jar's native where the JVM can load it, so that no one but this user can change the
 * file between its check and the load. A copy is made only from bytes whose SHA-256 is the one
 * the build recorded for the entry in {@link #HASHES}; a damaged jar (or one altered without its
 * record) is refused with that reason rather than handed to the dynamic linker.
 *
 * <p>The copy is kept per content, in {@code <folder>/<SHA-256>/} (see {@link #shared}), where
 * later starts load it again without reading the jar or hashing anything: the folders only this
 * user may write to guard it from then on, as they guarded the fresh copy from its check to its
 * load. Where this user does not own those folders alone (someone else made them, or they are
 * links), the copy goes to a new private directory of its own instead and is deleted once
 * loaded. The jar's entry is read and hashed in pieces, so the memory it takes is the same for
 * any native.
 */
final class Unpacking {
    /** The jar's record of its natives, in sha256sum's format: "SHA-256, two spaces, entry name" a line. */
    static final String HASHES = "natives/SHA256SUMS";
    /** What {@link #recorded} says of an entry the jar lacks. */
    static final String NOT_IN_JAR = "not in the jar";
    /** A folder or file of another start younger than this may be about to be loaded by it. */
    static final Duration IN_USE = Duration.ofDays(1);
    /** How a part file's name starts; its writer's process id follows. */
    private static final String PART = "unpacking-";
    private static final int PIECE = 1 << 16;
    /** Far above the record's few lines; a longer one is read this far only. */
    private static final int MAX_HASHES = 1 << 16;
    private static final int SHA256_HEX = 64;

    /**
     * A native put in place, on Windows held open until {@link #close} (null on Linux, where the
     * folders keep others out), and whether it is to be deleted once loaded.
     */
    record Copy(Path file, FileChannel held, boolean temporary) implements AutoCloseable {
        @Override
        public void close() throws IOException {
            if (held != null) {
                held.close();
            }
        }
    }

    /** Bytes that are not the ones the jar records: never to be loaded, wherever they were going. */
    static final class Refused extends IOException {
        private static final long serialVersionUID = 1L;

        Refused(String reason) {
            super(reason);
        }
    }

    private Unpacking() {
    }

    /**
     * A jar entry and the SHA-256 the build recorded for it. Its bytes are read from the jar only
     * when a copy is made, or come from {@code given}.
     */
    record Entry(String resource, String sha256, byte[] given) {
        String fileName() {
            return resource.substring(resource.lastIndexOf('/') + 1);
        }

        InputStream open() throws IOException {
            if (given != null) {
                return new ByteArrayInputStream(given);
            }
            InputStream in = OwnJar.open(resource);
            if (in == null) {
                throw new IOException(NOT_IN_JAR);
            }
            return in;
        }
    }

    /** An entry of the given bytes, recorded as they are. */
    static Entry of(String resource, byte[] bytes) {
        Sha256 digest = new Sha256();
        digest.update(bytes, 0, bytes.length);
        return new Entry(resource, digest.hex(), bytes);
    }

    /** The jar's entry with the SHA-256 the jar records for it; its bytes are not read here. */
    static Entry recorded(String resource) throws IOException {
        String hashes = "";
        // A jar that lacks the entry loads no copy, whatever a start of another jar may have kept.
        boolean there = OwnJar.holds(resource);
        try (InputStream in = OwnJar.open(HASHES)) {
            if (in != null) {
                hashes = new String(in.readNBytes(MAX_HASHES), StandardCharsets.UTF_8);
            }
        }
        if (!there) {
            throw new IOException(NOT_IN_JAR);
        }
        String recorded = recordedSha256(hashes, resource);
        if (recorded == null) {
            throw new IOException("the jar records no SHA-256 for it in " + HASHES + ": the jar is damaged or was altered");
        }
        return new Entry(resource, recorded, null);
    }

    /**
     * The SHA-256 that a text of sha256sum's format records for {@code name}, in lower case, or
     * null. As {@code sha256sum -c} reads it: 64 hex digits in either case, a space, a space or
     * the binary marker '*', then the name exactly; lines end in LF or CRLF.
     */
    static String recordedSha256(String sums, String name) {
        for (int start = 0, end; start < sums.length(); start = end + 1) {
            end = sums.indexOf('\n', start);
            if (end < 0) {
                end = sums.length();
            }
            int stop = end > start && sums.charAt(end - 1) == '\r' ? end - 1 : end;
            if (stop - start == SHA256_HEX + 2 + name.length() && sums.charAt(start + SHA256_HEX) == ' '
                    && (sums.charAt(start + SHA256_HEX + 1) == ' ' || sums.charAt(start + SHA256_HEX + 1) == '*')
                    && sums.startsWith(name, start + SHA256_HEX + 2) && hex(sums, start, start + SHA256_HEX)) {
                return sums.substring(start, start + SHA256_HEX).toLowerCase(Locale.ROOT);
            }
        }
        return null;
    }

    private static boolean hex(String text, int from, int to) {
        for (int i = from; i < to; i++) {
            if (Character.digit(text.charAt(i), 16) < 0) {
                return false;
            }
        }
        return true;
    }

    private static String mismatch(String found, String recorded) {
        return "its SHA-256 is " + found + ", not the " + recorded + " the jar records for it:"
                + " the jar is damaged or was altered; use an intact copy of it";
    }

    /** The name of this user's folder of kept copies under a root that other users may share. */
    static String folderName(boolean windows) {
        // A sticky /tmp is shared: one folder per user, so that each finds their own.
        return windows ? OwnFolders.NAME : OwnFolders.NAME + "-user-" + OwnFolders.myUid();
    }

    /** A copy in a new private directory under {@code root}, to be deleted once loaded. */
    static Copy privately(Entry entry, Path root) throws IOException {
        Path dir;
        try {
            dir = Files.createTempDirectory(root, OwnFolders.NAME + "-" + myPid() + "-",
                    OwnFolders.ownerOnly());
            OwnFolders.undoUmask(dir);
        } catch (IOException e) {
            throw unpackFailure(root, e);
        }
        Path file = dir.resolve(entry.fileName());
        try {
            write(entry, file);
            return new Copy(file, OwnFolders.posix() ? null : open(file), true);
        } catch (IOException e) {
            remove(file);
            throw e;
        }
    }

    /**
     * The copy kept in {@code root/<folder>/<SHA-256>/}: the one already there, loaded as it is,
     * else a new one made there and moved into place whole. Where this user does not own those
     * folders alone (a squatter made them, or they are links), or the name is taken by something
     * that cannot be replaced, a private copy is made instead. Making a new copy also removes
     * other versions' folders and abandoned private copies where that is safe
     * ({@link #removeOtherVersions}, {@link #removeAbandoned}).
     */
    static Copy shared(Entry entry, Path root, String folder) throws IOException {
        Path base = root.resolve(folder);
        Path dir = base.resolve(entry.sha256());
        if (ownFolder(root, base) && ownFolder(root, dir)) {
            Path file = dir.resolve(entry.fileName());
            Copy copy = keptIfOurs(file);
            if (copy != null) {
                // Marks the folder as in use, so that no other version's start removes it now.
                Files.setLastModifiedTime(dir, FileTime.fromMillis(System.currentTimeMillis()));
                return copy;
            }
            try {
                copy = placed(entry, file);
            } catch (Refused e) {
                // Nothing is left of a refused native, not even the folders made for it.
                delete(dir);
                delete(base);
                throw e;
            }
            if (copy != null) {
                removeOtherVersions(base, dir, entry.fileName());
                removeAbandoned(root, entry.fileName());
                return copy;
            }
        }
        removeAbandoned(root, entry.fileName());
        return privately(entry, root);
    }

    /** Makes {@code dir} unless it exists; true when this user alone owns it. */
    private static boolean ownFolder(Path root, Path dir) throws IOException {
        // Looked at first: a later start finds it there, and an exception costs a cold JVM dearly.
        if (!Files.exists(dir, LinkOption.NOFOLLOW_LINKS)) {
            try {
                Files.createDirectory(dir, OwnFolders.ownerOnly());
                OwnFolders.undoUmask(dir);
            } catch (FileAlreadyExistsException e) {
                // Made meanwhile by another JVM starting now, or by someone else.
            } catch (IOException e) {
                throw unpackFailure(root, e);
            }
        }
        return OwnFolders.problem(dir) == null;
    }

    /**
     * The copy at {@code file} when it is a regular file of this user's that no one else may
     * write, on Windows held open; else null.
     */
    private static Copy keptIfOurs(Path file) {
        if (OwnFolders.posix()) {
            return OwnFolders.fileProblem(file) == null ? new Copy(file, null, false) : null;
        }
        FileChannel held;
        try {
            held = open(file);
        } catch (IOException e) {
            return null; // missing, or something else at its name (a directory, on Windows)
        }
        if (OwnFolders.fileProblem(file) != null) {
            close(held);
            return null;
        }
        return new Copy(file, held, false);
    }

    /**
     * A new copy, written beside {@code file} and moved over it whole, held open; null when it
     * cannot take that name (another JVM holds a copy there on Windows, or a directory has it).
     */
    private static Copy placed(Entry entry, Path file) throws IOException {
        Path part = file.resolveSibling(PART + myPid() + "-" + System.nanoTime() + ".part");
        try {
            write(entry, part);
            Files.move(part, file, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
        } catch (Refused e) {
            throw e;
        } catch (IOException e) {
            return null;
        } finally {
            Files.deleteIfExists(part);
        }
        return keptIfOurs(file);
    }

    /**
     * Writes the entry's bytes to a new file of this user's alone, a piece at a time, hashing
     * them on the way; refuses them, leaving the file to the caller, unless they are the
     * recorded ones. Failures name the folder.
     */
    private static void write(Entry entry, Path file) throws IOException {
        Sha256 digest = new Sha256();
        byte[] piece = new byte[PIECE];
        ByteBuffer buffer = ByteBuffer.wrap(piece);
        try (InputStream in = entry.open()) {
            try (FileChannel out = FileChannel.open(file, Set.of(StandardOpenOption.CREATE_NEW, StandardOpenOption.WRITE),
                    OwnFolders.ownerOnlyFile())) {
                for (int n; (n = in.read(piece)) > 0; ) {
                    digest.update(piece, 0, n);
                    buffer.clear().limit(n);
                    while (buffer.hasRemaining()) {
                        out.write(buffer);
                    }
                }
            } catch (IOException e) {
                throw unpackFailure(file.getParent(), e);
            }
        }
        String found = digest.hex();
        if (!found.equals(entry.sha256())) {
            throw new Refused(mismatch(found, entry.sha256()));
        }
    }

    /** A failure to make a folder or file in {@code dir}, said with the folder it was in. */
    private static IOException unpackFailure(Path dir, IOException e) {
        String why = e instanceof AccessDeniedException denied
                ? (denied.getFile() == null ? "" : denied.getFile() + ": ") + "this user may not write there;"
                        + " point -Djava.io.tmpdir at a directory you can write to"
                : e.getMessage();
        return new IOException("cannot unpack it into " + dir + ": " + why, e);
    }

    /**
     * Opens a file for reading, not through a link; on Windows with others denied writing,
     * deleting and renaming it for as long as it is open (the JDK's own NOSHARE options, which
     * Linux's file systems lack: there the folders only this user may write to keep everyone
     * else out instead).
     */
    private static FileChannel open(Path file) throws IOException {
        List<OpenOption> options = new ArrayList<>(List.of(StandardOpenOption.READ, LinkOption.NOFOLLOW_LINKS));
        options.addAll(OwnFolders.denyingOthers());
        return FileChannel.open(file, options.toArray(new OpenOption[0]));
    }

    private static void close(FileChannel channel) {
        try {
            channel.close();
        } catch (IOException e) {
            // Opened for reading only: nothing was lost.
        }
    }

    /**
     * Removes the folders other versions left in {@code base}: only those named as version folders,
     * owned by this user alone and not links, untouched for {@link #IN_USE} (a JVM marks its folder
     * before it loads from it), and only the files this class writes in them. A DLL that another
     * JVM has loaded cannot be deleted on Windows, and stays until a later start.
     */
    static void removeOtherVersions(Path base, Path keep, String fileName) {
        long before = System.currentTimeMillis() - IN_USE.toMillis();
        for (Path other : list(base)) {
            String name = other.getFileName().toString();
            if (other.equals(keep) || name.length() != SHA256_HEX || !hex(name, 0, SHA256_HEX)
                    || OwnFolders.problem(other) != null || !untouchedSince(other, before)) {
                continue;
            }
            for (Path file : list(other)) {
                String entry = file.getFileName().toString();
                if (entry.equals(fileName) || entry.startsWith(PART)) {
                    delete(file); // removes a link itself, never what it points at
                }
            }
            delete(other);
        }
    }

    /**
     * Removes the private copies of starts that were killed before they could delete them: only
     * folders named as this class names them, with the process id of a process that no longer
     * runs, this user's alone, untouched for {@link #IN_USE}, and only the file this class writes
     * in them. A process of another PID namespace sharing the folder would be as old.
     */
    static void removeAbandoned(Path root, String fileName) {
        long before = System.currentTimeMillis() - IN_USE.toMillis();
        for (Path dir : list(root)) {
            long pid = pidOf(dir.getFileName().toString(), OwnFolders.NAME + "-");
            if (pid <= 0 || running(pid) || OwnFolders.problem(dir) != null
                    || !untouchedSince(dir, before)) {
                continue;
            }
            delete(dir.resolve(fileName));
            delete(dir);
        }
    }

    /**
     * This process's id: on Linux from the /proc/self link, as ProcessHandle's first use costs a
     * cold JVM some 15 ms.
     */
    private static long myPid() {
        if (OwnFolders.posix()) {
            try {
                return Long.parseLong(Files.readSymbolicLink(Path.of("/proc/self")).toString());
            } catch (IOException | RuntimeException e) {
                // No /proc: asked of the JDK instead.
            }
        }
        return ProcessHandle.current().pid();
    }

    /** Whether a process of that id runs (here, or where /proc cannot tell, as the JDK sees it). */
    private static boolean running(long pid) {
        Path proc = Path.of("/proc");
        if (OwnFolders.posix() && Files.isDirectory(proc.resolve("self"))) {
            return Files.exists(proc.resolve(Long.toString(pid)));
        }
        return ProcessHandle.of(pid).isPresent();
    }

    /** The process id in a name of {@code prefix}, digits, '-' and more; 0 for any other name. */
    static long pidOf(String name, String prefix) {
        if (!name.startsWith(prefix)) {
            return 0;
        }
        int end = name.indexOf('-', prefix.length());
        if (end <= prefix.length() || end - prefix.length() > 18) {
            return 0;
        }
        long pid = 0;
        for (int i = prefix.length(); i < end; i++) {
            int digit = Character.digit(name.charAt(i), 10);
            if (digit < 0) {
                return 0;
            }
            pid = pid * 10 + digit;
        }
        return pid;
    }

    private static boolean untouchedSince(Path path, long millis) {
        try {
            return Files.getLastModifiedTime(path, LinkOption.NOFOLLOW_LINKS).toMillis() < millis;
        } catch (IOException e) {
            return false;
        }
    }

    private static void delete(Path path) {
        try {
            Files.deleteIfExists(path);
        } catch (IOException e) {
            // In use, not empty, or someone else's: left alone.
        }
    }

    /** A directory's entries, listed whole first (Windows cannot remove a directory open for listing); none when it cannot be read. */
    private static List<Path> list(Path dir) {
        List<Path> entries = new ArrayList<>();
        try (DirectoryStream<Path> listing = Files.newDirectoryStream(dir)) {
            for (Path entry : listing) {
                entries.add(entry);
            }
        } catch (IOException | RuntimeException e) {
            // Unreadable: nothing to clean.
        }
        return entries;
    }

    /** Deletes a private copy and its directory now, or failing that when the JVM exits. */
    static void remove(Path file) {
        try {
            Files.deleteIfExists(file);
            Files.deleteIfExists(file.getParent());
        } catch (IOException e) {
            // Exit-time deletion runs in reverse order of registration: the file, then its directory.
            file.getParent().toFile().deleteOnExit();
            file.toFile().deleteOnExit();
        }
    }
}
