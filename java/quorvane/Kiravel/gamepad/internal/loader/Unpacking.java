package quorvane.Kiravel.gamepad.internal.loader;

import java.io.IOException;
import java.io.InputStream;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.NoSuchFileException;
import java.nio.file.OpenOption;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.FileTime;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.time.Duration;
import java.util.ArrayList;
import java.util.HexFormat;
import java.util.List;
import java.util.Set;
import java.util.stream.Stream;

/**
 * Puts the jar's native where the JVM can load it, so that no one but this user can change the
 * file between its check and the load, and checks the copy against the SHA-256 the build recorded
 * for it in {@link #HASHES}: a damaged or altered jar is refused with that reason rather than
 * handed to the dynamic linker.
 *
 * <p>On Linux the copy goes to a new directory of a random name that only this user may enter,
 * and is deleted once loaded. Windows cannot delete a loaded DLL, so there it goes to
 * {@code kiravel-gamepad/<SHA-256>/}, which later starts reuse, provided this user owns that
 * folder and no one else may write to it; otherwise to a private directory as on Linux. The copy
 * stays open from its comparison until the load, on Windows with others denied writing and
 * deleting it; on Linux the private directory does that work, as no one else may enter it.
 */
final class Unpacking {
    /** The jar's record of its natives, one "SHA-256, two spaces, entry name" a line, as sha256sum writes it. */
    static final String HASHES = "natives/SHA256SUMS";
    /** What {@link #read} says of an entry the jar lacks. */
    static final String NOT_IN_JAR = "not in the jar";
    /** Another version's folder younger than this may be about to be loaded by another JVM. */
    static final Duration IN_USE = Duration.ofDays(1);
    private static final String VERSION_FOLDER = "\\p{XDigit}{64}";
    private static final String PART = "unpacking-";

    /** A native put in place, held open until {@link #close}, and whether it is to be deleted once loaded. */
    record Copy(Path file, FileChannel held, boolean temporary) implements AutoCloseable {
        @Override
        public void close() throws IOException {
            held.close();
        }
    }

    private Unpacking() {
    }

    /** The jar's entry and the SHA-256 the build recorded for it. */
    record Entry(String resource, byte[] bytes, String sha256) {
        String fileName() {
            return resource.substring(resource.lastIndexOf('/') + 1);
        }
    }

    /** Reads a jar entry and its recorded SHA-256; refuses one whose bytes do not match it. */
    static Entry read(String resource) throws IOException {
        byte[] bytes = readResource(resource);
        String recorded = null;
        String hashes;
        try {
            hashes = new String(readResource(HASHES), StandardCharsets.UTF_8);
        } catch (IOException e) {
            hashes = "";
        }
        for (String line : hashes.split("\n")) {
            if (line.endsWith("  " + resource)) {
                recorded = line.substring(0, line.indexOf(' '));
            }
        }
        if (recorded == null) {
            throw new IOException("the jar records no SHA-256 for it in " + HASHES + ": the jar is damaged or was altered");
        }
        String found = sha256(bytes);
        if (!found.equals(recorded)) {
            throw new IOException(mismatch(found, recorded));
        }
        return new Entry(resource, bytes, recorded);
    }

    private static String mismatch(String found, String recorded) {
        return "its SHA-256 is " + found + ", not the " + recorded + " the jar records for it:"
                + " the jar is damaged or was altered; use an intact copy of it";
    }

    private static byte[] readResource(String resource) throws IOException {
        try (InputStream in = Unpacking.class.getResourceAsStream("/" + resource)) {
            if (in == null) {
                throw new IOException(NOT_IN_JAR);
            }
            return in.readAllBytes();
        }
    }

    static String sha256(byte[] bytes) {
        try {
            return HexFormat.of().formatHex(MessageDigest.getInstance("SHA-256").digest(bytes));
        } catch (NoSuchAlgorithmException e) {
            throw new IllegalStateException("every JVM has SHA-256", e);
        }
    }

    /** A copy in a new private directory under {@code root}, to be deleted once loaded. */
    static Copy privately(Entry entry, Path root) throws IOException {
        Path dir = Files.createTempDirectory(root, OwnFolders.NAME + "-", OwnFolders.ownerOnly());
        Path file = dir.resolve(entry.fileName());
        try {
            write(file, entry.bytes());
            return new Copy(file, heldMatching(file, entry.sha256()), true);
        } catch (IOException e) {
            remove(file);
            throw e;
        }
    }

    /**
     * The copy in {@code root/kiravel-gamepad/<SHA-256>/}: the one already there when it is whole,
     * else a new one moved into place whole. Where this user does not own those folders alone (a
     * squatter made them, or they are links) a private copy is made instead. Other versions'
     * folders are removed where that is safe ({@link #removeOtherVersions}).
     */
    static Copy shared(Entry entry, Path root) throws IOException {
        Path base = root.resolve(OwnFolders.NAME);
        Path dir = base.resolve(entry.sha256());
        if (ownFolder(base) && ownFolder(dir)) {
            // Marks the folder as in use, so that no other version's start removes it now.
            Files.setLastModifiedTime(dir, FileTime.fromMillis(System.currentTimeMillis()));
            Copy copy = reuseOrReplace(dir.resolve(entry.fileName()), entry);
            if (copy != null) {
                removeOtherVersions(base, dir, entry.fileName());
                return copy;
            }
        }
        return privately(entry, root);
    }

    /** Makes {@code dir} unless it exists; true when this user alone owns it. */
    private static boolean ownFolder(Path dir) throws IOException {
        try {
            Files.createDirectory(dir, OwnFolders.ownerOnly());
        } catch (FileAlreadyExistsException e) {
            // Made by an earlier start, by another JVM starting now, or by someone else.
        }
        return OwnFolders.problem(dir) == null;
    }

    /**
     * The file held open, when its bytes are the entry's; else a fresh copy moved over it, held.
     * Null when neither works (another JVM holds a different copy there), for a private copy instead.
     */
    private static Copy reuseOrReplace(Path file, Entry entry) throws IOException {
        FileChannel held = heldIfMatching(file, entry.sha256());
        if (held != null) {
            return new Copy(file, held, false);
        }
        Path part = Files.createTempFile(file.getParent(), PART, ".part", OwnFolders.ownerOnlyFile());
        try {
            Files.write(part, entry.bytes());
            Files.move(part, file, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
        } catch (IOException e) {
            // Another JVM may have put the same bytes there first and be holding them.
        } finally {
            Files.deleteIfExists(part);
        }
        held = heldIfMatching(file, entry.sha256());
        return held == null ? null : new Copy(file, held, false);
    }

    private static void write(Path file, byte[] bytes) throws IOException {
        try (FileChannel out = FileChannel.open(file, Set.of(StandardOpenOption.CREATE_NEW, StandardOpenOption.WRITE),
                OwnFolders.ownerOnlyFile())) {
            ByteBuffer buffer = ByteBuffer.wrap(bytes);
            while (buffer.hasRemaining()) {
                out.write(buffer);
            }
        }
    }

    /** The file held open after its bytes were found to be the entry's; the reason otherwise. */
    private static FileChannel heldMatching(Path file, String sha256) throws IOException {
        FileChannel held = open(file);
        String found = sha256Of(held);
        if (!found.equals(sha256)) {
            held.close();
            throw new IOException("the copy unpacked to " + file + " changed: " + mismatch(found, sha256));
        }
        return held;
    }

    /** As {@link #heldMatching}, but null for a file that is missing or holds other bytes. */
    private static FileChannel heldIfMatching(Path file, String sha256) throws IOException {
        FileChannel held;
        try {
            held = open(file);
        } catch (NoSuchFileException e) {
            return null;
        }
        if (!Files.isRegularFile(file) || !sha256Of(held).equals(sha256)) {
            held.close();
            return null;
        }
        return held;
    }

    /**
     * Opens a file for reading; on Windows with others denied writing, deleting and renaming it
     * for as long as it is open (the JDK's own NOSHARE options, which Linux's file systems lack:
     * there the private directory keeps everyone else out instead).
     */
    private static FileChannel open(Path file) throws IOException {
        List<OpenOption> options = new ArrayList<>(List.of(StandardOpenOption.READ, LinkOption.NOFOLLOW_LINKS));
        options.addAll(OwnFolders.denyingOthers());
        return FileChannel.open(file, options.toArray(OpenOption[]::new));
    }

    private static String sha256Of(FileChannel channel) throws IOException {
        MessageDigest digest;
        try {
            digest = MessageDigest.getInstance("SHA-256");
        } catch (NoSuchAlgorithmException e) {
            throw new IllegalStateException("every JVM has SHA-256", e);
        }
        ByteBuffer buffer = ByteBuffer.allocate(1 << 16);
        for (long at = 0; channel.read(buffer, at) > 0; at += buffer.position(), buffer.clear()) {
            buffer.flip();
            digest.update(buffer);
        }
        return HexFormat.of().formatHex(digest.digest());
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
            if (other.equals(keep) || !name.matches(VERSION_FOLDER) || OwnFolders.problem(other) != null) {
                continue;
            }
            try {
                if (Files.getLastModifiedTime(other, LinkOption.NOFOLLOW_LINKS).toMillis() >= before) {
                    continue;
                }
                for (Path file : list(other)) {
                    String entry = file.getFileName().toString();
                    if (entry.equals(fileName) || entry.startsWith(PART)) {
                        Files.deleteIfExists(file); // removes a link itself, never what it points at
                    }
                }
                Files.deleteIfExists(other);
            } catch (IOException e) {
                // In use, or holding files of someone else's: left alone.
            }
        }
    }

    /** A directory's entries, listed whole first (Windows cannot remove a directory open for listing); none when it cannot be read. */
    private static List<Path> list(Path dir) {
        try (Stream<Path> listing = Files.list(dir)) {
            return listing.toList();
        } catch (IOException e) {
            return List.of();
        }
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
