package quorvane.Kiravel.gamepad.internal.loader;

import quorvane.Kiravel.gamepad.ChildJvm;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.attribute.FileTime;
import java.nio.file.attribute.PosixFilePermissions;
import java.time.Duration;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import java.util.zip.ZipEntry;
import java.util.zip.ZipInputStream;
import java.util.zip.ZipOutputStream;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * A second local user against the loader's folders: the attacker runs as user nobody (through
 * setpriv, which needs root; those cases are skipped with the reason otherwise) and prepares
 * java.io.tmpdir before the victim starts. The Windows way of unpacking runs as written on Linux.
 */
class LoaderAttackTest {
    private static final String DLL = "kiravel_gamepad.dll";
    private static final Duration OLD = Duration.ofDays(3);

    @TempDir
    Path scratch;
    /** A java.io.tmpdir that every user may write to, sticky as /tmp is. */
    private Path tmp;
    private Unpacking.Entry ours;

    @BeforeEach
    void sharedTmpdir() throws IOException {
        Files.setPosixFilePermissions(scratch, PosixFilePermissions.fromString("rwx--x--x"));
        tmp = Files.createDirectory(scratch.resolve("tmp"));
        chmod(tmp, 01777);
        ours = entry("the victim's DLL");
    }

    private static Unpacking.Entry entry(String content) {
        byte[] bytes = content.getBytes(StandardCharsets.US_ASCII);
        return NativeLoaderTest.entryOf("natives/windows-x86_64/" + DLL, bytes);
    }

    private static void chmod(Path path, int mode) throws IOException {
        run(List.of("chmod", Integer.toOctalString(mode), path.toString()));
    }

    private static void run(List<String> command) throws IOException {
        try {
            ChildJvm.Finished child = ChildJvm.runCommand(command, Map.of(), 1);
            assertEquals(0, child.exitValue(), command + ": " + child.output());
        } catch (InterruptedException e) {
            throw new IOException(e);
        }
    }

    /** Runs a shell script as user nobody; skips the case where that cannot be done. */
    private static void asAttacker(String script, String... args) throws IOException {
        assumeTrue("root".equals(System.getProperty("user.name")), "setpriv to another user needs root");
        assumeTrue(Files.isExecutable(Path.of("/usr/bin/setpriv")), "no /usr/bin/setpriv");
        List<String> command = new ArrayList<>(List.of("/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                "sh", "-ec", script, "attacker"));
        command.addAll(List.of(args));
        run(command);
    }

    private static int owner(Path path) throws IOException {
        return (Integer) Files.getAttribute(path, "unix:uid", LinkOption.NOFOLLOW_LINKS);
    }

    /** The copy is this user's alone, in a private folder directly under java.io.tmpdir, with our bytes. */
    private void assertPrivate(Unpacking.Copy copy) throws IOException {
        Path dir = copy.file().getParent();
        assertEquals(tmp, dir.getParent(), copy.file().toString());
        assertTrue(dir.getFileName().toString().startsWith("kiravel-gamepad-"), dir.toString());
        assertNull(OwnFolders.problem(dir));
        assertEquals("rwx------", PosixFilePermissions.toString(Files.getPosixFilePermissions(dir)));
        assertArrayEquals(ours.given(), Files.readAllBytes(copy.file()));
        assertTrue(copy.temporary());
    }

    /**
     * Another user's folder, made world-writable with their DLL in it, at the version's own
     * place: the loader neither reuses it nor writes to it.
     */
    @Test
    void anotherUsersVersionFolderIsNotUsed() throws IOException {
        asAttacker("mkdir -m 777 \"$1/kiravel-gamepad\" \"$1/kiravel-gamepad/$2\"; echo evil > \"$1/kiravel-gamepad/$2/" + DLL + "\";"
                + " chmod 666 \"$1/kiravel-gamepad/$2/" + DLL + "\"", tmp.toString(), ours.sha256());
        Path planted = tmp.resolve("kiravel-gamepad").resolve(ours.sha256()).resolve(DLL);
        try (Unpacking.Copy copy = Unpacking.shared(ours, tmp, OwnFolders.NAME)) {
            assertPrivate(copy);
        }
        assertEquals("evil\n", Files.readString(planted));
    }

    /** Each way of taking the shared folder's name: the loader goes around it, never through it. */
    static Stream<Arguments> squatters() {
        return Stream.of(
                Arguments.of("a file", "echo squat > \"$1/kiravel-gamepad\""),
                Arguments.of("a folder of theirs", "mkdir -m 755 \"$1/kiravel-gamepad\""),
                Arguments.of("a world-writable folder of theirs", "mkdir -m 777 \"$1/kiravel-gamepad\""),
                Arguments.of("a link to a folder of theirs", "mkdir -m 777 \"$1/theirs\"; ln -s theirs \"$1/kiravel-gamepad\""),
                Arguments.of("a link to nowhere", "ln -s nowhere \"$1/kiravel-gamepad\""));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("squatters")
    void aSquattedSharedFolderIsGoneAround(String label, String script) throws IOException {
        asAttacker(script, tmp.toString());
        try (Unpacking.Copy copy = Unpacking.shared(ours, tmp, OwnFolders.NAME)) {
            assertPrivate(copy);
        }
        assertFalse(Files.exists(tmp.resolve("theirs").resolve(ours.sha256())), "wrote into the attacker's folder");
    }

    /** The victim's own files, which the links below point at. */
    private Path victimHome() throws IOException {
        Path home = Files.createDirectories(scratch.resolve("home/.ssh"));
        Files.writeString(home.resolve("id_ed25519"), "key");
        Files.writeString(home.getParent().resolve("thesis.txt"), "years of work");
        Path old = Files.createDirectory(home.getParent().resolve("0".repeat(64)));
        Files.writeString(old.resolve(DLL), "the victim's file of that name");
        for (Path path : List.of(home, old, home.getParent())) {
            Files.setLastModifiedTime(path, FileTime.fromMillis(System.currentTimeMillis() - OLD.toMillis()));
        }
        return home.getParent();
    }

    private static List<String> tree(Path base) throws IOException {
        try (Stream<Path> all = Files.walk(base)) {
            return all.map(path -> base.relativize(path).toString()).sorted().toList();
        }
    }

    /** The shared folder itself a link to the victim's home: nothing there is deleted, and no DLL is left there. */
    @Test
    void theSharedFolderLinkedToTheVictimsHomeIsNotCleanedUp() throws IOException {
        Path home = victimHome();
        List<String> before = tree(home);
        asAttacker("ln -s \"$2\" \"$1/kiravel-gamepad\"", tmp.toString(), home.toString());
        try (Unpacking.Copy copy = Unpacking.shared(ours, tmp, OwnFolders.NAME)) {
            assertPrivate(copy);
        }
        assertEquals(before, tree(home));
    }

    /**
     * Inside the shared folder, which is this user's: a link named like a version folder, to
     * the victim's files, is removed as a link at most, and what it points at stays.
     */
    @Test
    void aVersionNamedLinkIsNotFollowed() throws IOException {
        Path home = victimHome();
        List<String> before = tree(home);
        try (Unpacking.Copy copy = Unpacking.shared(ours, tmp, OwnFolders.NAME)) {
            assertFalse(copy.temporary());
        }
        Path base = tmp.resolve("kiravel-gamepad");
        Path link = Files.createSymbolicLink(base.resolve("f".repeat(64)), home.resolve("0".repeat(64)));
        // As old as a folder that clean-up removes; touch -h sets the link's own time.
        run(List.of("touch", "-h", "-d", "@" + (System.currentTimeMillis() - OLD.toMillis()) / 1000, link.toString()));
        try (Unpacking.Copy copy = Unpacking.shared(entry("the next version"), tmp, OwnFolders.NAME)) {
            assertFalse(copy.temporary());
        }
        assertEquals(before, tree(home));
    }

    /**
     * What clean-up removes: only this user's version folders, untouched for a day, and only
     * the files the loader writes there; never another version's fresh folder, which another
     * JVM may be about to load.
     */
    @Test
    void cleanUpRemovesOnlyOldVersionFoldersOfOurOwn() throws IOException {
        Path base;
        try (Unpacking.Copy copy = Unpacking.shared(ours, tmp, OwnFolders.NAME)) {
            base = copy.file().getParent().getParent();
        }
        Path fresh = base.resolve(ours.sha256());
        Path old = folder(base, "1".repeat(64), DLL);
        Path notAVersion = folder(base, "kiravel-notes", DLL);
        Path withOtherFiles = folder(base, "2".repeat(64), DLL, "notes.txt");
        Path someoneElses = folder(base, "3".repeat(64), DLL);
        boolean otherUser = "root".equals(System.getProperty("user.name"));
        if (otherUser) {
            run(List.of("chown", "-R", "nobody", someoneElses.toString()));
        }
        for (Path dir : List.of(old, notAVersion, withOtherFiles, someoneElses)) {
            Files.setLastModifiedTime(dir, FileTime.fromMillis(System.currentTimeMillis() - OLD.toMillis()));
        }

        Unpacking.Entry next = entry("the next version");
        try (Unpacking.Copy copy = Unpacking.shared(next, tmp, OwnFolders.NAME)) {
            assertEquals(base.resolve(next.sha256()).resolve(DLL), copy.file());
        }
        assertTrue(Files.exists(fresh.resolve(DLL)), "removed another version's fresh copy");
        assertFalse(Files.exists(old), "left an old version's folder");
        assertTrue(Files.exists(notAVersion.resolve(DLL)));
        assertEquals(List.of("", "notes.txt"), tree(withOtherFiles));
        if (otherUser) {
            assertTrue(Files.exists(someoneElses.resolve(DLL)));
        }
        // The first version's start, later, still finds its copy and marks it as in use again,
        // once it is older than the mark lasts; a folder marked recently is left as it is.
        long now = System.currentTimeMillis();
        FileTime oldMark = FileTime.fromMillis(now - 2 * Unpacking.MARKED_FOR);
        Files.setLastModifiedTime(fresh, oldMark);
        try (Unpacking.Copy copy = Unpacking.shared(ours, tmp, OwnFolders.NAME)) {
            assertEquals(fresh.resolve(DLL), copy.file());
        }
        assertTrue(Files.getLastModifiedTime(fresh).compareTo(oldMark) > 0, "an old mark was not renewed");
        FileTime recent = FileTime.fromMillis(now - Unpacking.MARKED_FOR / 2);
        Files.setLastModifiedTime(fresh, recent);
        try (Unpacking.Copy copy = Unpacking.shared(ours, tmp, OwnFolders.NAME)) {
            assertEquals(fresh.resolve(DLL), copy.file());
        }
        assertEquals(recent, Files.getLastModifiedTime(fresh));
        // The same on the way a later start on Linux takes, which makes no copy record.
        assertEquals(fresh.resolve(DLL), Unpacking.kept(tmp, OwnFolders.NAME, ours.sha256(), DLL));
        assertEquals(recent, Files.getLastModifiedTime(fresh));
        Files.setLastModifiedTime(fresh, oldMark);
        assertEquals(fresh.resolve(DLL), Unpacking.kept(tmp, OwnFolders.NAME, ours.sha256(), DLL));
        assertTrue(Files.getLastModifiedTime(fresh).compareTo(oldMark) > 0, "an old mark was not renewed on a later start's way");
    }

    private static Path folder(Path base, String name, String... files) throws IOException {
        Path dir = Files.createDirectory(base.resolve(name));
        for (String file : files) {
            Files.writeString(dir.resolve(file), file);
        }
        return dir;
    }

    /** java.io.tmpdir that cannot hold the copy: each says why, in its own words. */
    @Test
    void aTmpdirThatCannotBeUsedSaysWhy() throws IOException {
        Path file = Files.writeString(scratch.resolve("file"), "");
        Path gone = scratch.resolve("gone");
        assertEquals("java.io.tmpdir (" + gone + ") does not exist; point -Djava.io.tmpdir at a directory that does",
                assertThrows(IOException.class, () -> OwnFolders.root(gone.toString(), null)).getMessage());
        assertFalse(Files.exists(gone));
        assertEquals("java.io.tmpdir (" + file + ") is not a directory; point -Djava.io.tmpdir at a directory",
                assertThrows(IOException.class, () -> OwnFolders.root(file.toString(), null)).getMessage());
    }

    /** Linux's unpacking where others may rename what is in java.io.tmpdir: the user's cache folder instead, or a refusal. */
    static Stream<Arguments> unsafeTmpdirs() {
        return Stream.of(
                Arguments.of("writable by all, not sticky", 0777, "", "open"),
                Arguments.of("under a folder writable by all, not sticky", 0777, "/inner", "open"),
                Arguments.of("writable by its group, not sticky", 0770, "", "open"));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("unsafeTmpdirs")
    void anUnsafeTmpdirIsNotUnpackedInto(String label, int mode, String below, String unsafe) throws IOException {
        Path open = Files.createDirectory(scratch.resolve("open"));
        chmod(open, mode);
        Path tmpdir = Files.createDirectories(Path.of(open + below));
        Path cacheHome = scratch.resolve("cache");
        Path root = OwnFolders.root(tmpdir.toString(), cacheHome);
        assertEquals(cacheHome.resolve("kiravel-gamepad"), root);
        assertEquals("rwx------", PosixFilePermissions.toString(Files.getPosixFilePermissions(root)));
        try (Unpacking.Copy copy = NewCopies.privately(ours, root)) {
            assertEquals(root, copy.file().getParent().getParent());
        }

        // With the cache folder no better, the loader refuses and says how to mend it.
        chmod(cacheHome, 0777);
        String reason = assertThrows(IOException.class, () -> OwnFolders.root(tmpdir.toString(), cacheHome)).getMessage();
        assertTrue(reason.startsWith("java.io.tmpdir (" + tmpdir + ") is no safe place for it: " + scratch.resolve(unsafe)
                + " is writable by other users and not sticky, so they could swap the library before it loads;"
                + " nor is the cache folder: " + cacheHome + " is writable by other users and not sticky."), reason);
        assertTrue(reason.endsWith("Point -Djava.io.tmpdir at a directory only you can write to, or make that one sticky (chmod +t)"),
                reason);
    }

    /** A folder of another user's on the way, sticky or not, is as unsafe: its owner may rename what is in it. */
    @Test
    void aTmpdirOfAnotherUsersIsNotUnpackedInto() throws IOException {
        asAttacker("mkdir -m 1777 \"$1/theirs\"", tmp.toString());
        Path theirs = tmp.resolve("theirs");
        String reason = assertThrows(IOException.class, () -> OwnFolders.root(theirs.toString(), null)).getMessage();
        assertTrue(reason.contains(": " + theirs + " belongs to user id " + owner(theirs) + ", not to this user"), reason);
        assertNull(OwnFolders.problem(Files.createDirectory(scratch.resolve("mine"))));
        assertEquals(tmp, OwnFolders.root(tmp.toString(), null));
    }

    /** The whole start, with a tmpdir any user can rename things in: loaded from the copy kept in the cache folder, nothing left in tmpdir. */
    @Test
    void aStartWithAnUnsafeTmpdirLoadsFromTheCacheFolder() throws Exception {
        Path open = Files.createDirectory(scratch.resolve("open"));
        chmod(open, 0777);
        Path cacheHome = scratch.resolve("cache");
        Path empty = Files.createDirectory(scratch.resolve("empty"));
        String output = ChildJvm.run(List.of(ChildJvm.testClasses(), ChildJvm.jar()),
                Map.of("java.io.tmpdir", open.toString(), "java.library.path", empty.toString()),
                Map.of("XDG_CACHE_HOME", cacheHome.toString()), LoaderProbe.class);
        Matcher loaded = Pattern.compile("loaded from " + Pattern.quote(cacheHome.resolve("kiravel-gamepad")
                .resolve(Unpacking.folderName(false)).toString()) + "/\\p{XDigit}{64}/libkiravel_gamepad\\.so\n").matcher(output);
        assertTrue(loaded.lookingAt(), output);
        try (Stream<Path> left = Files.list(open)) {
            assertEquals(List.of(), left.toList());
        }
        assertEquals(5, tree(cacheHome).size(), tree(cacheHome).toString());
    }

    /** Changes one entry of a jar as it is copied. */
    interface JarChange {
        byte[] apply(String name, byte[] bytes);
    }

    private static final String GLIBC_ENTRY = Platform.resource("linux-" + Platform.running().arch() + "/glibc");

    static Stream<Arguments> alteredJars() {
        return Stream.of(
                Arguments.of("a native with one bit changed", (JarChange) (name, bytes) -> {
                    if (name.equals(GLIBC_ENTRY)) {
                        bytes[bytes.length / 2] ^= 1;
                    }
                    return bytes;
                }, "its CRC-32 is \\p{XDigit}{8}, not the \\p{XDigit}{8} the jar records for it:"
                        + " the jar is damaged or was altered; use an intact copy of it"),
                Arguments.of("a record that lacks the native", (JarChange) (name, bytes) -> !name.equals(Unpacking.HASHES) ? bytes
                        : new String(bytes, StandardCharsets.UTF_8).lines().filter(line -> !line.endsWith(GLIBC_ENTRY))
                                .map(line -> line + "\n").collect(Collectors.joining()).getBytes(StandardCharsets.UTF_8),
                        Pattern.quote("the jar records no SHA-256 for it in natives/SHA256SUMS: the jar is damaged or was altered")),
                Arguments.of("no record at all", (JarChange) (name, bytes) -> name.equals(Unpacking.HASHES) ? null : bytes,
                        Pattern.quote("the jar records no SHA-256 for it in natives/SHA256SUMS: the jar is damaged or was altered")),
                Arguments.of("no CRC-32 record", (JarChange) (name, bytes) -> name.equals(Unpacking.CRCS) ? null : bytes,
                        Pattern.quote("the jar records no CRC-32 for it in natives/CRC32SUMS: the jar is damaged or was altered")));
    }

    /** A jar damaged or altered after the build: its native is refused with that reason, before anything is unpacked. */
    @ParameterizedTest(name = "{0}")
    @MethodSource("alteredJars")
    void anAlteredJarsNativeIsRefused(String label, JarChange change, String reason) throws Exception {
        Path jar = scratch.resolve("altered.jar");
        try (ZipInputStream in = new ZipInputStream(Files.newInputStream(ChildJvm.jar()));
                ZipOutputStream out = new ZipOutputStream(Files.newOutputStream(jar))) {
            for (ZipEntry entry = in.getNextEntry(); entry != null; entry = in.getNextEntry()) {
                byte[] bytes = change.apply(entry.getName(), in.readAllBytes());
                if (bytes != null) {
                    out.putNextEntry(new ZipEntry(entry.getName()));
                    out.write(bytes);
                    out.closeEntry();
                }
            }
        }
        Path empty = Files.createDirectory(scratch.resolve("empty"));
        String output = ChildJvm.run(List.of(ChildJvm.testClasses(), jar),
                Map.of("java.io.tmpdir", tmp.toString(), "java.library.path", empty.toString()), LoaderProbe.class);
        assertTrue(Pattern.compile("\n  - jar entry " + Pattern.quote(GLIBC_ENTRY) + ": " + reason + "\n").matcher(output).find(), output);
        try (Stream<Path> left = Files.list(tmp)) {
            assertEquals(List.of(), left.toList());
        }
    }
}
