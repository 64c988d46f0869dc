package quorvane.Kiravel.gamepad.internal.loader;

import java.io.ByteArrayInputStream;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.net.URL;
import java.nio.channels.FileChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.OpenOption;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.FileTime;
import java.security.CodeSource;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.jar.JarFile;
import java.util.zip.ZipEntry;

/**
 * The jar's native and its records, read straight from the jar these classes came from, and the
 * copy of the native that an earlier start kept:
 * {@code <folder>/<SHA-256>/} holds one per content (see {@link #shared}), named by the SHA-256
 * the build recorded in {@link #HASHES}, which later starts load as it is, without reading the
 * native from the jar or checking its bytes again. The folders only this user may write to guard
 * it from then on, as they guarded the fresh copy from its check to its load. Where no such copy
 * is there yet, {@link NewCopies} makes one, only from bytes whose CRC-32 is the one the build
 * recorded for the entry in {@link #CRCS}: a damaged jar (or one altered without its records) is
 * refused with that reason rather than handed to the dynamic linker. Neither record guards
 * against someone who can rewrite the jar: they would rewrite its records with it.
 *
 * <p>What runs at every start is kept apart from what makes copies, as each class a cold JVM
 * loads on the way to the native costs it time.
 */
final class Unpacking {
    /** The jar's record of its natives, in sha256sum's format: "SHA-256, two spaces, entry name" a line. */
    static final String HASHES = "natives/SHA256SUMS";
    /** The jar's record of its natives' CRC-32, zip's and gzip's: "8 hex digits, two spaces, entry name" a line. */
    static final String CRCS = "natives/CRC32SUMS";
    /** What {@link #recordedDigest} says of an entry the jar lacks. */
    static final String NOT_IN_JAR = "not in the jar";
    /** Far above the record's few lines; a longer one is read this far only. */
    private static final int MAX_RECORD = 1 << 16;
    static final int SHA256_HEX = 64;
    static final int CRC32_HEX = 8;
    /** How long a kept copy's folder counts as marked in use, far less than {@link NewCopies#IN_USE}. */
    static final long MARKED_FOR = 60 * 60 * 1000L;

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
     * A jar entry and the SHA-256 the build recorded for it. Its bytes, and the CRC-32 they are
     * checked against, are read from the jar only when a copy is made, or come from {@code given}.
     */
    record Entry(String resource, String sha256, byte[] given) {
        String fileName() {
            return resource.substring(resource.lastIndexOf('/') + 1);
        }

        InputStream open() throws IOException {
            if (given != null) {
                return new ByteArrayInputStream(given);
            }
            InputStream in = ownJarResource(resource);
            if (in == null) {
                throw new IOException(NOT_IN_JAR);
            }
            return in;
        }
    }

    /** The SHA-256 the jar records for its entry {@code resource}, which must be in the jar too. */
    static String recordedSha256(String resource) throws IOException {
        String recorded = recordedDigest(resource, HASHES, SHA256_HEX);
        if (recorded == null) {
            throw new IOException(noRecord("SHA-256", HASHES));
        }
        return recorded;
    }

    /**
     * The digest of {@code digits} hex digits that the jar's {@code record} holds for its entry
     * {@code resource}, in lower case; null when the record has no line for it.
     */
    static String recordedDigest(String resource, String record, int digits) throws IOException {
        // A jar that lacks the entry loads no copy, whatever a start of another jar may have kept.
        byte[] lines = readBeside(resource, record, MAX_RECORD);
        if (lines == null) {
            throw new IOException(NOT_IN_JAR);
        }
        return recordedHex(new String(lines, StandardCharsets.UTF_8), resource, digits);
    }

    /** What a record without a line for the entry says. */
    static String noRecord(String digest, String record) {
        return "the jar records no " + digest + " for it in " + record + ": the jar is damaged or was altered";
    }

    /**
     * The digest of {@code digits} hex digits that a text of sha256sum's format records for
     * {@code name}, in lower case, or null. As {@code sha256sum -c} reads it: the digits in
     * either case, a space, a space or the binary marker '*', then the name exactly; lines end in
     * LF or CRLF.
     */
    static String recordedHex(String sums, String name, int digits) {
        for (int start = 0, end; start < sums.length(); start = end + 1) {
            end = sums.indexOf('\n', start);
            if (end < 0) {
                end = sums.length();
            }
            int stop = end > start && sums.charAt(end - 1) == '\r' ? end - 1 : end;
            if (stop - start == digits + 2 + name.length() && sums.charAt(start + digits) == ' '
                    && (sums.charAt(start + digits + 1) == ' ' || sums.charAt(start + digits + 1) == '*')
                    && sums.startsWith(name, start + digits + 2) && hex(sums, start, start + digits)) {
                return sums.substring(start, start + digits).toLowerCase(Locale.ROOT);
            }
        }
        return null;
    }

    static boolean hex(String text, int from, int to) {
        for (int i = from; i < to; i++) {
            char c = text.charAt(i);
            // Compared by hand rather than through Character.digit, which accepts other scripts' digits too.
            if (!(c >= '0' && c <= '9' || c >= 'a' && c <= 'f' || c >= 'A' && c <= 'F')) {
                return false;
            }
        }
        return true;
    }

    /** The name of this user's folder of kept copies under a root that other users may share. */
    static String folderName(boolean windows) {
        // A sticky /tmp is shared: one folder per user, so that each finds their own.
        return windows ? OwnFolders.NAME : OwnFolders.NAME + "-user-" + OwnFolders.myUid();
    }

    /**
     * The copy kept in {@code root/<folder>/<SHA-256>/}: the one already there when this user
     * alone owns its folders and the file, loaded as it is; else what {@link NewCopies#shared}
     * makes (a new copy put there, or a private one where those folders are not this user's
     * alone).
     */
    static Copy shared(Entry entry, Path root, String folder) throws IOException {
        Path base = root.resolve(folder);
        Path dir = base.resolve(entry.sha256());
        Path file = dir.resolve(entry.fileName());
        // Only looked at: a later start finds everything in place.
        if (inOwnFolders(base, dir, file)) {
            Copy copy = keptIfOurs(file);
            if (copy != null) {
                markInUse(dir);
                return copy;
            }
        }
        return NewCopies.shared(entry, root, base, dir, file);
    }

    /**
     * {@link #shared}'s kept copy where nothing needs holding, as a path: on Linux, where the
     * folders alone keep others out. Null when there is none yet, and on Windows, where a kept
     * copy is held open ({@link #shared}). A later start takes this way, which spares a cold
     * JVM the classes of a copy in the making.
     */
    static Path kept(Path root, String folder, String sha256, String fileName) throws IOException {
        if (!OwnFolders.posix()) {
            return null;
        }
        Path base = root.resolve(folder);
        Path dir = base.resolve(sha256);
        Path file = dir.resolve(fileName);
        if (!inOwnFolders(base, dir, file) || OwnFolders.fileProblem(file) != null) {
            return null;
        }
        markInUse(dir);
        return file;
    }

    /**
     * Whether {@code file} is there, in folders this user alone owns; where nothing is there at
     * all, java.io tells so without the exceptions NIO's checks would throw.
     */
    private static boolean inOwnFolders(Path base, Path dir, Path file) {
        return file.toFile().exists() && OwnFolders.problem(base) == null && OwnFolders.problem(dir) == null;
    }

    /**
     * Marks a kept copy's folder as in use, so that no other version's start removes it now: at
     * most once an hour, far inside the day another version waits for, as a cold JVM takes most
     * of a millisecond to set the time.
     */
    private static void markInUse(Path dir) throws IOException {
        long now = System.currentTimeMillis();
        if (now - dir.toFile().lastModified() > MARKED_FOR) {
            Files.setLastModifiedTime(dir, FileTime.fromMillis(now));
        }
    }

    /**
     * The copy at {@code file} when it is a regular file of this user's that no one else may
     * write, on Windows held open; else null.
     */
    static Copy keptIfOurs(Path file) {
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
     * Opens a file for reading, not through a link; on Windows with others denied writing,
     * deleting and renaming it for as long as it is open (the JDK's own NOSHARE options, which
     * Linux's file systems lack: there the folders only this user may write to keep everyone
     * else out instead).
     */
    static FileChannel open(Path file) throws IOException {
        List<OpenOption> options = new ArrayList<>(List.of(StandardOpenOption.READ, LinkOption.NOFOLLOW_LINKS));
        options.addAll(OwnFolders.denyingOthers());
        return FileChannel.open(file, options.toArray(new OpenOption[0]));
    }

    static void close(FileChannel channel) {
        try {
            channel.close();
        } catch (IOException e) {
            // Opened for reading only: nothing was lost.
        }
    }

    // The jar these classes came from, read straight from that jar: the class loader's way,
    // through a URL, costs a cold JVM some 5 ms of class loading, and it would take the first of
    // the class path's jars that has the name. Where the classes come from elsewhere (a
    // directory, a runtime image) the class loader's resources are used. The jar is opened once
    // and left open, as the class loader that loaded these classes keeps it open too: the JDK
    // shares one open file between the two. (Here rather than in a class of its own, which a
    // cold JVM would load at every start.)

    /** The jar file these classes were loaded from, or null when they come from elsewhere. */
    private static final File JAR = locate();
    private static JarFile opened;

    private static File locate() {
        try {
            CodeSource source = Unpacking.class.getProtectionDomain().getCodeSource();
            URL location = source == null ? null : source.getLocation();
            if (location == null || !"file".equals(location.getProtocol()) || !location.getPath().endsWith(".jar")) {
                return null;
            }
            // A path without escapes is the file's path as it is (on Linux, where a URL's path is
            // the file's); the URI's decoding, which a cold JVM interprets slowly, only for the rest.
            String path = location.getPath();
            File jar = File.separatorChar == '/' && path.indexOf('%') < 0 ? new File(path) : new File(location.toURI());
            return jar.isFile() ? jar : null;
        } catch (Exception e) {
            // A location that names no file (toURI's URISyntaxException among them): read as resources.
            return null;
        }
    }

    private static synchronized JarFile jar() throws IOException {
        if (opened == null) {
            opened = new JarFile(JAR, false);
        }
        return opened;
    }

    /**
     * The first {@code limit} bytes of the resource {@code name}, none when there is no such
     * resource; null when the jar lacks {@code required}.
     */
    private static byte[] readBeside(String required, String name, int limit) throws IOException {
        if (JAR == null ? Unpacking.class.getResource("/" + required) == null : jar().getEntry(required) == null) {
            return null;
        }
        try (InputStream in = ownJarResource(name)) {
            return in == null ? new byte[0] : in.readNBytes(limit);
        }
    }

    /** The resource's bytes, to be closed by the caller; null when there is none. */
    static InputStream ownJarResource(String name) throws IOException {
        if (JAR == null) {
            return Unpacking.class.getResourceAsStream("/" + name);
        }
        JarFile jar = jar();
        ZipEntry entry = jar.getEntry(name);
        return entry == null ? null : jar.getInputStream(entry);
    }
}
