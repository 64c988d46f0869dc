package quorvane.Kiravel.gamepad.internal.loader;

import quorvane.Kiravel.gamepad.internal.loader.Unpacking.Copy;
import quorvane.Kiravel.gamepad.internal.loader.Unpacking.Entry;
import quorvane.Kiravel.gamepad.internal.loader.Unpacking.Refused;

import java.io.IOException;
import java.io.InputStream;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.file.AccessDeniedException;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.util.ArrayList;
import java.util.HexFormat;
import java.util.List;
import java.util.Set;
import java.util.zip.CRC32;

/**
 * Makes the copies of the jar's native that {@link Unpacking} finds kept: each written to a new
 * file of this user's alone, a piece at a time, checked on the way and refused unless its CRC-32
 * is the recorded one, then moved into place whole; or, where the kept copies' folders are not
 * this user's alone, put in a new private directory of its own and deleted once loaded. A new
 * copy also clears away what other versions and killed starts left, where that is provably
 * theirs and abandoned. The jar's entry is read in pieces, so the memory it takes is the same for
 * any native.
 */
final class NewCopies {
    /**
     * A folder or file of another start younger than this, a day in milliseconds, may be about
     * to be loaded by it. (A Duration's first use costs a cold JVM BigInteger's setting up.)
     */
    static final long IN_USE = 24 * 60 * 60 * 1000L;
    /** How a part file's name starts; its writer's process id follows. */
    private static final String PART = "unpacking-";
    private static final int PIECE = 1 << 16;

    private NewCopies() {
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
            return new Copy(file, OwnFolders.posix() ? null : Unpacking.open(file), true);
        } catch (IOException e) {
            remove(file);
            throw e;
        }
    }
    /**
     * A new copy at {@code file}, in {@code dir} under {@code base} (made unless they are there),
     * moved into place whole, when this user alone owns those folders; where a squatter made
     * them, they are links, or the name is taken by something that cannot be replaced, a private
     * copy instead. Making a new copy also removes other versions' folders and abandoned private
     * copies where that is safe ({@link #removeOtherVersions}, {@link #removeAbandoned}).
     */
    static Copy shared(Entry entry, Path root, Path base, Path dir, Path file) throws IOException {
        if (ownFolder(root, base) && ownFolder(root, dir)) {
            // Another JVM starting now may have put it there meanwhile.
            Copy copy = Unpacking.keptIfOurs(file);
            if (copy != null) {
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
        // Looked at first, through java.io, which tells a missing folder without an exception, as
        // NIO's check throws one inside: an exception costs a cold JVM dearly. A link that leads
        // nowhere looks missing too; making the folder then fails, and the check below says why.
        if (!dir.toFile().exists()) {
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
     * A new copy, written beside {@code file} and moved over it whole, held open; null when it
     * cannot take that name (another JVM holds a copy there on Windows, or a directory has it).
     */
    private static Copy placed(Entry entry, Path file) throws IOException {
        Path part = file.resolveSibling(PART + myPid() + "-" + System.nanoTime() + ".part");
        boolean moved = false;
        try {
            write(entry, part);
            Files.move(part, file, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
            moved = true;
        } catch (Refused e) {
            throw e;
        } catch (IOException e) {
            return null;
        } finally {
            // Only what is left: deleting a file that is not there costs a cold JVM an exception.
            if (!moved) {
                Files.deleteIfExists(part);
            }
        }
        return Unpacking.keptIfOurs(file);
    }
    /**
     * Writes the entry's bytes to a new file of this user's alone, a piece at a time, taking
     * their CRC-32 on the way; refuses them, leaving the file to the caller, unless it is the
     * recorded one. Failures name the folder.
     */
    private static void write(Entry entry, Path file) throws IOException {
        long recorded = recordedCrc32(entry);
        CRC32 crc = new CRC32();
        byte[] piece = new byte[PIECE];
        ByteBuffer buffer = ByteBuffer.wrap(piece);
        try (InputStream in = entry.open()) {
            try (FileChannel out = FileChannel.open(file, Set.of(StandardOpenOption.CREATE_NEW, StandardOpenOption.WRITE),
                    OwnFolders.ownerOnlyFile())) {
                for (int n; (n = in.read(piece)) > 0; ) {
                    crc.update(piece, 0, n);
                    buffer.clear().limit(n);
                    while (buffer.hasRemaining()) {
                        out.write(buffer);
                    }
                }
            } catch (IOException e) {
                throw unpackFailure(file.getParent(), e);
            }
        }
        if (crc.getValue() != recorded) {
            throw new Refused(mismatch(crc.getValue(), recorded));
        }
    }
    /** The CRC-32 the entry's bytes must have; refused when the jar records none. */
    private static long recordedCrc32(Entry entry) throws IOException {
        if (entry.given() != null) {
            CRC32 crc = new CRC32();
            crc.update(entry.given());
            return crc.getValue();
        }
        String recorded = Unpacking.recordedDigest(entry.resource(), Unpacking.CRCS, Unpacking.CRC32_HEX);
        if (recorded == null) {
            throw new Refused(Unpacking.noRecord("CRC-32", Unpacking.CRCS));
        }
        return Long.parseLong(recorded, 16);
    }

    private static String mismatch(long found, long recorded) {
        HexFormat hex = HexFormat.of();
        return "its CRC-32 is " + hex.toHexDigits((int) found) + ", not the " + hex.toHexDigits((int) recorded)
                + " the jar records for it: the jar is damaged or was altered; use an intact copy of it";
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
     * Removes the folders other versions left in {@code base}: only those named as version folders,
     * owned by this user alone and not links, untouched for {@link #IN_USE} (a JVM marks its folder
     * before it loads from it), and only the files this class writes in them. A DLL that another
     * JVM has loaded cannot be deleted on Windows, and stays until a later start.
     */
    static void removeOtherVersions(Path base, Path keep, String fileName) {
        long before = System.currentTimeMillis() - IN_USE;
        for (Path other : list(base)) {
            String name = other.getFileName().toString();
            if (other.equals(keep) || name.length() != Unpacking.SHA256_HEX || !Unpacking.hex(name, 0, Unpacking.SHA256_HEX)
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
        long before = System.currentTimeMillis() - IN_USE;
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
    /** The process id in a name of {@code prefix}, ASCII digits, '-' and more; 0 for any other name. */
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
            // ASCII digits only, as this loader writes them: Character.digit would read other scripts' too.
            char c = name.charAt(i);
            if (c < '0' || c > '9') {
                return 0;
            }
            pid = pid * 10 + (c - '0');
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

    /**
     * A directory's entries, listed whole first (Windows cannot remove a directory open for
     * listing), through java.io, whose listing classes a JVM has loaded at its start already;
     * none when it cannot be read.
     */
    private static List<Path> list(Path dir) {
        List<Path> entries = new ArrayList<>();
        String[] names = dir.toFile().list();
        if (names != null) {
            for (String name : names) {
                entries.add(dir.resolve(name));
            }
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
