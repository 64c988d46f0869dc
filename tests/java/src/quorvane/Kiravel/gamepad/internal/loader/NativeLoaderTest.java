package quorvane.Kiravel.gamepad.internal.loader;

import quorvane.Kiravel.gamepad.ChildJvm;

import static org.junit.jupiter.api.Assertions.assertAll;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeFalse;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import java.io.IOException;
import java.io.InputStream;
import java.io.UncheckedIOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.FileTime;
import java.nio.file.attribute.PosixFilePermissions;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.HashSet;
import java.util.HexFormat;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Set;
import java.util.jar.JarFile;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.MethodSource;
import org.opentest4j.TestAbortedException;

class NativeLoaderTest {
    /** The jar's glibc native for the machine these tests run on. */
    private static final Platform THIS_JVM = Platform.running();
    private static final String GLIBC_ENTRY = Platform.resource("linux-" + THIS_JVM.arch() + "/glibc");
    /** How the loader names this machine in its messages: "x86-64" or "aarch64". */
    private static final String THIS_MACHINE = LibraryFile.machineName(THIS_JVM.arch());
    /** The other architecture, whose glibc build kiravel.test.otherMachineLibrary names. */
    private static final String OTHER_MACHINE = LibraryFile.machineName(Platform.ARCHITECTURES.stream()
            .filter(arch -> !arch.equals(THIS_JVM.arch())).findFirst().orElseThrow());
    private static final String FILE_NAME = "libkiravel_gamepad.so";
    private static final Platform WINDOWS = new Platform("Windows 11", "amd64", null);

    @TempDir
    Path scratch;

    static Stream<Arguments> mapsFixtures() {
        return Stream.of(
                Arguments.of("Debian JVM", String.join("\n",
                        "55d0c4a00000-55d0c4a01000 r-xp 00000000 fe:00 1234 /usr/lib/jvm/java-17-openjdk-amd64/bin/java",
                        "7f1c2a000000-7f1c2a028000 r--p 00000000 fe:00 2345 /usr/lib/x86_64-linux-gnu/libc.so.6",
                        "7f1c2a400000-7f1c2a401000 r--p 00000000 fe:00 3456 /usr/lib/x86_64-linux-gnu/ld-linux-x86-64.so.2",
                        "7ffd1c000000-7ffd1c021000 rw-p 00000000 00:00 0 [stack]"), Platform.GLIBC),
                Arguments.of("Debian 11 JVM (glibc 2.31 maps its files by version)", String.join("\n",
                        "55d0c4a00000-55d0c4a01000 r-xp 00000000 fe:00 1234 /usr/lib/jvm/java-17-openjdk-amd64/bin/java",
                        "7f1c2a000000-7f1c2a025000 r--p 00000000 fe:00 2345 /lib/x86_64-linux-gnu/libc-2.31.so",
                        "7f1c2a400000-7f1c2a401000 r--p 00000000 fe:00 3456 /lib/x86_64-linux-gnu/ld-2.31.so"), Platform.GLIBC),
                Arguments.of("Alpine JVM", String.join("\n",
                        "5612a0e00000-5612a0e01000 r-xp 00000000 08:01 5678 /usr/lib/jvm/java-17-openjdk/bin/java",
                        "7f3b1c200000-7f3b1c400000 r-xp 00000000 08:01 6789 /usr/lib/jvm/java-17-openjdk/lib/server/libjvm.so",
                        "7f3b1d000000-7f3b1d014000 r--p 00000000 08:01 7890 /lib/ld-musl-x86_64.so.1",
                        "7f3b1d014000-7f3b1d05f000 r-xp 00014000 08:01 7890 /lib/ld-musl-x86_64.so.1"), Platform.MUSL),
                Arguments.of("Debian arm64 JVM", String.join("\n",
                        "aaaab4c10000-aaaab4c11000 r-xp 00000000 fe:00 1234 /usr/lib/jvm/java-17-openjdk-arm64/bin/java",
                        "ffff8e400000-ffff8e58b000 r-xp 00000000 fe:00 2345 /usr/lib/aarch64-linux-gnu/libc.so.6",
                        "ffff8e7a0000-ffff8e7cb000 r-xp 00000000 fe:00 3456 /usr/lib/aarch64-linux-gnu/ld-linux-aarch64.so.1"),
                        Platform.GLIBC),
                Arguments.of("Alpine aarch64 JVM", String.join("\n",
                        "ffff9c200000-ffff9c400000 r-xp 00000000 08:01 6789 /usr/lib/jvm/java-17-openjdk/lib/server/libjvm.so",
                        "ffff9d000000-ffff9d0a0000 r-xp 00000000 08:01 7890 /lib/ld-musl-aarch64.so.1"), Platform.MUSL),
                Arguments.of("glibc JVM through gcompat on musl", String.join("\n",
                        "7f3b1c000000-7f3b1c004000 r-xp 00000000 08:01 1111 /lib/libgcompat.so.0",
                        "7f3b1c100000-7f3b1c101000 r-xp 00000000 08:01 1112 /lib/ld-linux-x86-64.so.2",
                        "7f3b1d000000-7f3b1d014000 r--p 00000000 08:01 7890 /lib/ld-musl-x86_64.so.1"), Platform.MUSL),
                Arguments.of("static program", String.join("\n",
                        "00400000-00401000 r-xp 00000000 08:01 42 /opt/tool/static-tool",
                        "7ffd1c000000-7ffd1c021000 rw-p 00000000 00:00 0 [stack]"), null));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("mapsFixtures")
    void libcIsToldFromTheMappedLoader(String label, String maps, String libc) {
        assertEquals(libc, Platform.libcOfMaps(maps));
    }

    static Stream<Arguments> osArchitectures() {
        return Stream.of(
                Arguments.of("amd64", Platform.X86_64),
                Arguments.of("x86_64", Platform.X86_64),
                Arguments.of("aarch64", Platform.AARCH64),
                Arguments.of("arm", null),
                Arguments.of("x86", null),
                Arguments.of("riscv64", null),
                Arguments.of("ppc64le", null));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("osArchitectures")
    void osArchPicksTheJarsDirectory(String osArch, String arch) {
        assertEquals(arch, Platform.archOf(osArch));
    }

    /** NEEDED names as glibc's, Debian's musl-gcc's and Alpine's linkers write them, and loader file names. */
    @ParameterizedTest(name = "{0}")
    @CsvSource(nullValues = "none", value = {"libc.so.6, glibc", "libc-2.31.so, glibc", "ld-2.12.so, glibc",
            "ld-linux-x86-64.so.2, glibc", "ld-linux-aarch64.so.1, glibc", "libc.so, musl", "libc.musl-x86_64.so.1, musl",
            "libc.musl-aarch64.so.1, musl", "ld-musl-x86_64.so.1, musl", "libm.so.6, none", "libgcc_s.so.1, none",
            "libSDL3.so.0, none", "libc-tools.so, none"})
    void fileNamesTellTheCLibrary(String name, String libc) {
        assertEquals(libc, Platform.libcOfFileName(name));
    }

    static Stream<Arguments> targets() {
        return Stream.of(
                Arguments.of("Linux", "amd64", Platform.GLIBC, FILE_NAME, "linux-x86_64/glibc"),
                Arguments.of("Linux", "aarch64", Platform.MUSL, FILE_NAME, "linux-aarch64/musl"),
                Arguments.of("Linux", "amd64", null, FILE_NAME, "linux-x86_64/glibc"),
                Arguments.of("Linux", "riscv64", Platform.GLIBC, FILE_NAME, null),
                Arguments.of("Windows 11", "amd64", null, "kiravel_gamepad.dll", "windows-x86_64"),
                Arguments.of("Windows Server 2022", "amd64", null, "kiravel_gamepad.dll", "windows-x86_64"),
                Arguments.of("Windows 11", "aarch64", null, "kiravel_gamepad.dll", null),
                Arguments.of("Mac OS X", "aarch64", null, FILE_NAME, null),
                Arguments.of("FreeBSD", "amd64", null, FILE_NAME, null));
    }

    @ParameterizedTest(name = "{0} {1} {2}")
    @MethodSource("targets")
    void eachPlatformHasItsFileNameAndNative(String osName, String osArch, String libc, String fileName,
            String nativeDirectory) {
        Platform target = new Platform(osName, osArch, libc);
        assertEquals(fileName, target.fileName());
        assertEquals(nativeDirectory, target.nativeDirectory());
        if (nativeDirectory != null) {
            assertTrue(Platform.resource(nativeDirectory).endsWith("/" + fileName));
        }
    }

    @Test
    void thisJvmRunsOnGlibc() {
        assertEquals(Platform.GLIBC, Platform.libcOfMaps(Platform.readMaps()));
        assertEquals(Platform.GLIBC, Platform.libcOfProcess());
    }

    /**
     * The first bytes of a 64-bit little-endian ELF program whose program headers, from offset
     * 64, are the given types, a PT_INTERP among them naming {@code loader} (with its zero byte)
     * right after them.
     */
    private static byte[] program(String loader, int... types) {
        int headers = 64;
        int name = headers + 56 * types.length;
        ByteBuffer head = ByteBuffer.allocate(name + loader.length() + 1).order(ByteOrder.LITTLE_ENDIAN);
        head.put(new byte[] {0x7f, 'E', 'L', 'F', 2, 1, 1});
        head.putLong(0x20, headers).putShort(0x36, (short) 56).putShort(0x38, (short) types.length);
        for (int i = 0; i < types.length; i++) {
            int at = headers + 56 * i;
            head.putInt(at, types[i]);
            if (types[i] == 3) {
                head.putLong(at + 8, name).putLong(at + 32, loader.length() + 1);
            }
        }
        head.position(name);
        head.put(loader.getBytes(StandardCharsets.ISO_8859_1));
        return head.array();
    }

    private static byte[] changed(byte[] bytes, int at, int value) {
        byte[] copy = bytes.clone();
        copy[at] = (byte) value;
        return copy;
    }

    static Stream<Arguments> programHeads() {
        byte[] glibc = program("/lib64/ld-linux-x86-64.so.2", 6, 3, 1);
        return Stream.of(
                Arguments.of("glibc's loader after the header table's own entry", glibc, "/lib64/ld-linux-x86-64.so.2"),
                Arguments.of("musl's loader", program("/lib/ld-musl-x86_64.so.1", 3), "/lib/ld-musl-x86_64.so.1"),
                Arguments.of("a static program", program("", 6, 1, 1), null),
                Arguments.of("32-bit", changed(glibc, 4, 1), null),
                Arguments.of("big-endian", changed(glibc, 5, 2), null),
                Arguments.of("not ELF", "#!/bin/sh\nexec java \"$@\"\n".repeat(4).getBytes(StandardCharsets.US_ASCII), null),
                Arguments.of("cut inside the header", Arrays.copyOf(glibc, 40), null),
                Arguments.of("cut inside the program headers", Arrays.copyOf(glibc, 64 + 56 + 30), null),
                Arguments.of("cut inside the name", Arrays.copyOf(glibc, glibc.length - 5), null),
                Arguments.of("headers said to be past the bytes", changed(glibc, 0x21, 0x7f), null),
                Arguments.of("a header width too small to hold an entry", changed(glibc, 0x36, 8), null),
                Arguments.of("more headers than the bytes hold", changed(glibc, 0x38, 200), "/lib64/ld-linux-x86-64.so.2"),
                Arguments.of("a name said to be empty", changed(glibc, 64 + 56 + 32, 1), null),
                Arguments.of("a name said to start before the file", changed(glibc, 64 + 56 + 15, 0x80), null));
    }

    /** The loader a program names is read from its first bytes alone, and nothing outside them. */
    @ParameterizedTest(name = "{0}")
    @MethodSource("programHeads")
    void theProgramNamesItsLoader(String label, byte[] head, String loader) {
        assertEquals(loader, Platform.interpreterOf(head));
    }

    private static final String OLD_GLIBC_ERROR = "/tmp/kiravel-gamepad-1/libkiravel_gamepad.so:"
            + " /lib64/libc.so.6: version `GLIBC_2.17' not found (required by /tmp/kiravel-gamepad-1/libkiravel_gamepad.so)";

    private static final String GLIBC_2_12_MAPS = "7f1c2a000000-7f1c2a18a000 r-xp 00000000 fd:00 2345 /lib64/libc-2.12.so\n"
            + "7f1c2a400000-7f1c2a420000 r-xp 00000000 fd:00 3456 /lib64/ld-2.12.so\n";
    private static final String MODERN_GLIBC_MAPS =
            "7f1c2a000000-7f1c2a028000 r--p 00000000 fe:00 2345 /usr/lib/x86_64-linux-gnu/libc.so.6\n";
    private static final String UNMAPPED = "/tmp/x/libkiravel_gamepad.so: failed to map segment from shared object";

    static Stream<Arguments> loadErrors() {
        return Stream.of(
                Arguments.of("glibc 2.12, as CentOS 6 maps it", OLD_GLIBC_ERROR, GLIBC_2_12_MAPS, false,
                        OLD_GLIBC_ERROR + " (this system's glibc is 2.12; the jar's natives need glibc 2.17 or newer)"),
                Arguments.of("glibc 2.12 with the stack mapped last", OLD_GLIBC_ERROR, GLIBC_2_12_MAPS
                        + "7ffd1c000000-7ffd1c021000 rw-p 00000000 00:00 0 [stack]\n"
                        + "ffffffffff600000-ffffffffff601000 --xp 00000000 00:00 0 [vsyscall]\n", false,
                        OLD_GLIBC_ERROR + " (this system's glibc is 2.12; the jar's natives need glibc 2.17 or newer)"),
                // Damaged files draw these words too: no guess where the system does not show it true.
                Arguments.of("a glibc whose file name has no version, which says nothing of what it lacks",
                        "libkiravel_gamepad.so: version `GLIBC_2.38' not found (required by libkiravel_gamepad.so)",
                        MODERN_GLIBC_MAPS, false,
                        "libkiravel_gamepad.so: version `GLIBC_2.38' not found (required by libkiravel_gamepad.so)"),
                Arguments.of("a version glibc 2.12 has", OLD_GLIBC_ERROR.replace("GLIBC_2.17", "GLIBC_2.2.5"), GLIBC_2_12_MAPS,
                        false, OLD_GLIBC_ERROR.replace("GLIBC_2.17", "GLIBC_2.2.5")),
                Arguments.of("a damaged version name", OLD_GLIBC_ERROR.replace("GLIBC_2.17", "GLIBC_2.\u0001"), GLIBC_2_12_MAPS,
                        false, OLD_GLIBC_ERROR.replace("GLIBC_2.17", "GLIBC_2.\u0001")),
                Arguments.of("a noexec directory", UNMAPPED, "", true, UNMAPPED + " (its directory is on a file"
                        + " system mounted noexec: point -Djava.io.tmpdir, or -Dkiravel.gamepad.library at a copy, somewhere else)"),
                Arguments.of("a failed mapping where execution is allowed (a damaged file)", UNMAPPED, "", false, UNMAPPED),
                Arguments.of("any other message", "/x/libkiravel_gamepad.so: cannot open shared object file", "", false,
                        "/x/libkiravel_gamepad.so: cannot open shared object file"),
                Arguments.of("no message", null, "", false, "the JVM refused it without a reason"));
    }

    /** What the JVM's message means, told from its text, the process's maps and its file's mount as they read there. */
    @ParameterizedTest(name = "{0}")
    @MethodSource("loadErrors")
    void loadErrorsAreExplained(String label, String message, String maps, boolean noexec, String explained) {
        assertEquals(explained, NativeLoader.explainLoadError(message, maps, noexec));
    }

    private static final String MOUNTINFO = String.join("\n",
            "22 1 0:21 / / rw,relatime shared:1 - overlay overlay rw",
            "30 22 0:25 / /tmp rw,nosuid,nodev,noexec shared:2 - tmpfs tmpfs rw",
            "31 30 0:26 / /tmp/exec rw,nosuid shared:3 - tmpfs tmpfs rw",
            "32 22 0:27 / /media/my\\040disk rw,noexec shared:4 - vfat /dev/sdb1 rw", "");

    /** The mount a directory is on is the one of the longest mount point above it; its own options decide. */
    @ParameterizedTest(name = "{0}")
    @CsvSource({"/tmp/kiravel-gamepad-user-0/abc, true", "/tmp, true", "/tmp/exec/x, false", "/tmpfoo/x, false",
            "/home/user, false", "'/media/my disk/x', true", "/media/my, false"})
    void noexecIsToldFromTheMountOfTheDirectory(String directory, boolean noexec) {
        assertEquals(noexec, NativeLoader.onNoexecMount(MOUNTINFO, directory));
    }

    @Test
    void unpacksIntoAFreshOwnerOnlyDirectory() throws IOException {
        Unpacking.Entry entry = new Unpacking.Entry(GLIBC_ENTRY, Unpacking.recordedSha256(GLIBC_ENTRY), null);
        try (Unpacking.Copy one = NewCopies.privately(entry, scratch); Unpacking.Copy two = NewCopies.privately(entry, scratch)) {
            assertNotEquals(one.file().getParent(), two.file().getParent());
            for (Unpacking.Copy copy : List.of(one, two)) {
                Path file = copy.file();
                assertTrue(copy.temporary());
                assertEquals(scratch, file.getParent().getParent());
                assertEquals(FILE_NAME, file.getFileName().toString());
                assertEquals("rwx------", PosixFilePermissions.toString(Files.getPosixFilePermissions(file.getParent())));
                assertEquals("rw-------", PosixFilePermissions.toString(Files.getPosixFilePermissions(file)));
                assertArrayEquals(Files.readAllBytes(ChildJvm.glibcLibrary()), Files.readAllBytes(file));
                // On Linux the private folder keeps others out; nothing is held open.
                assertNull(copy.held());
            }
        }
    }

    private static List<Path> tree(Path base) throws IOException {
        try (Stream<Path> all = Files.walk(base)) {
            return all.filter(Files::isRegularFile).sorted().toList();
        }
    }

    /**
     * Unpacking keeps one copy per content, in a folder named by the SHA-256 of its bytes, reused
     * as it is while it is this user's alone, replaced when it is not.
     */
    @Test
    void sharedUnpackingKeepsOneCopyPerContent() throws IOException {
        Unpacking.Entry entry = new Unpacking.Entry(GLIBC_ENTRY, Unpacking.recordedSha256(GLIBC_ENTRY), null);
        byte[] library = Files.readAllBytes(ChildJvm.glibcLibrary());
        Path base = scratch.resolve("kiravel-gamepad");
        Path file;
        try (Unpacking.Copy copy = Unpacking.shared(entry, scratch, OwnFolders.NAME)) {
            file = copy.file();
            assertFalse(copy.temporary());
        }
        assertEquals(base.resolve(sha256(library)).resolve(FILE_NAME), file);
        assertArrayEquals(library, Files.readAllBytes(file));
        assertEquals("rwx------", PosixFilePermissions.toString(Files.getPosixFilePermissions(base)));

        // A later start finds the same bytes and leaves the file alone, by either way to it.
        FileTime marked = FileTime.fromMillis(1_000_000_000_000L);
        Files.setLastModifiedTime(file, marked);
        try (Unpacking.Copy copy = Unpacking.shared(entry, scratch, OwnFolders.NAME)) {
            assertEquals(file, copy.file());
        }
        assertEquals(file, Unpacking.kept(scratch, OwnFolders.NAME, entry.sha256(), FILE_NAME));
        assertEquals(marked, Files.getLastModifiedTime(file));

        // A file at the copy's name that is not this user's alone (others may write to it, or it
        // is a link) is not trusted, and is replaced whole by a fresh copy.
        Path elsewhere = Files.write(scratch.resolve("elsewhere"), new byte[] {1, 2, 3});
        List<Runnable> untrusted = List.of(
                () -> chmod(file, "rw-rw-rw-"),
                () -> relink(file, elsewhere));
        for (Runnable spoil : untrusted) {
            spoil.run();
            assertNull(Unpacking.kept(scratch, OwnFolders.NAME, entry.sha256(), FILE_NAME), "an untrusted copy was kept");
            try (Unpacking.Copy copy = Unpacking.shared(entry, scratch, OwnFolders.NAME)) {
                assertEquals(file, copy.file());
            }
            assertTrue(Files.isRegularFile(file, java.nio.file.LinkOption.NOFOLLOW_LINKS), file.toString());
            assertEquals("rw-------", PosixFilePermissions.toString(Files.getPosixFilePermissions(file)));
            assertArrayEquals(library, Files.readAllBytes(file));
            assertEquals(List.of(file), tree(base));
        }
        assertArrayEquals(new byte[] {1, 2, 3}, Files.readAllBytes(elsewhere));
    }

    private static void chmod(Path file, String permissions) {
        try {
            Files.setPosixFilePermissions(file, PosixFilePermissions.fromString(permissions));
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    private static void relink(Path file, Path target) {
        try {
            Files.delete(file);
            Files.createSymbolicLink(file, target);
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    /** An entry of the given bytes, recorded as they are. */
    static Unpacking.Entry entryOf(String resource, byte[] bytes) {
        try {
            return new Unpacking.Entry(resource, sha256(bytes), bytes);
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    static String sha256(byte[] bytes) throws IOException {
        try {
            return HexFormat.of().formatHex(MessageDigest.getInstance("SHA-256").digest(bytes));
        } catch (NoSuchAlgorithmException e) {
            throw new IOException(e);
        }
    }

    @Test
    void missingEntryLeavesNothingBehind() throws Exception {
        String output = ChildJvm.run(List.of(ChildJvm.testClasses(), ChildJvm.plainClasses()),
                Map.of("java.io.tmpdir", scratch.toString(), "java.library.path", scratch.toString()),
                LoaderProbe.class);
        assertTrue(output.startsWith("failed: "), output);
        assertTrue(output.contains("java.library.path (" + scratch + "): "), output);
        assertTrue(output.contains("jar entry " + GLIBC_ENTRY + ": not in the jar"), output);
        assertTrue(output.contains("-Dkiravel.gamepad.library=/path/to/libkiravel_gamepad.so"), output);
        try (Stream<Path> left = Files.list(scratch)) {
            assertEquals(List.of(), left.toList());
        }
    }

    @Test
    void badPropertyPathIsReportedAndNothingElseTried() throws Exception {
        Path missing = scratch.resolve("nowhere/libkiravel_gamepad.so");
        String output = ChildJvm.run(List.of(ChildJvm.testClasses(), ChildJvm.jar()),
                Map.of(NativeLoader.LIBRARY_PROPERTY, missing.toString()), LoaderProbe.class);
        assertTrue(output.startsWith("failed: "), output);
        assertTrue(output.contains("system property kiravel.gamepad.library=" + missing + ": "), output);
        assertTrue(output.contains("-Dkiravel.gamepad.library=/path/to/libkiravel_gamepad.so"), output);
        assertFalse(output.contains("java.library.path") || output.contains("jar entry"), output);
    }

    @Test
    void propertyWinsOverLibraryPathAndJar() throws Exception {
        Path decoys = Files.createDirectory(scratch.resolve("decoys"));
        Files.writeString(decoys.resolve(FILE_NAME), "not a shared object");
        String output = ChildJvm.run(List.of(ChildJvm.testClasses(), ChildJvm.jar()),
                Map.of(NativeLoader.LIBRARY_PROPERTY, ChildJvm.glibcLibrary().toString(),
                        "java.library.path", decoys.toString()),
                LoaderProbe.class);
        assertEquals(String.join("\n", "loaded from " + ChildJvm.glibcLibrary(),
                "mapped " + ChildJvm.glibcLibrary(), "start null", ""), output);
    }

    /** Every directory of java.library.path is tried in order; a refused file is reported, not hidden. */
    @Test
    void libraryPathWinsOverJarAndReportsWhatItPassedOver() throws Exception {
        Path decoys = Files.createDirectory(scratch.resolve("decoys"));
        Path empty = Files.createDirectory(scratch.resolve("empty"));
        Path dir = Files.createDirectory(scratch.resolve("lib"));
        Files.writeString(decoys.resolve(FILE_NAME), "not a shared object");
        Files.copy(ChildJvm.glibcLibrary(), dir.resolve(FILE_NAME));
        String output = ChildJvm.run(List.of(ChildJvm.testClasses(), ChildJvm.jar()),
                Map.of("java.library.path", String.join(":", empty.toString(), decoys.toString(), dir.toString())),
                LoaderProbe.class);
        Path file = dir.resolve(FILE_NAME);
        assertEquals(String.join("\n", "loaded from " + file,
                "refused java.library.path: " + decoys.resolve(FILE_NAME) + ": not an ELF file, so not a shared library",
                "mapped " + file, "start null", ""), output);
    }

    static Stream<Arguments> libraryPaths() {
        return Stream.of(Arguments.of("empty", "", null),
                Arguments.of("holding the musl build", System.getProperty("kiravel.test.muslLibrary", ""),
                        "built for musl, but this JVM runs on glibc: use the glibc build"),
                Arguments.of("holding the other machine's build", System.getProperty("kiravel.test.otherMachineLibrary", ""),
                        "built for " + OTHER_MACHINE + ", but this JVM runs on " + THIS_MACHINE + ": use the " + THIS_MACHINE + " build"));
    }

    @ParameterizedTest(name = "java.library.path {0}")
    @MethodSource("libraryPaths")
    void jarCopyIsKeptPerContentAndLoadedAgainByTheNextStart(String label, String wrongBuild, String refusal) throws Exception {
        Path tmp = Files.createDirectory(scratch.resolve("tmp"));
        Path lib = Files.createDirectory(scratch.resolve("lib"));
        String refused = "";
        if (refusal != null) {
            // A build this JVM cannot load (the other libc's or machine's): the loader moves on to
            // the jar, and says what it passed over.
            assumeFalse(wrongBuild.isEmpty(), "that build is not part of this build");
            Files.copy(Path.of(wrongBuild), lib.resolve(FILE_NAME));
            refused = "refused java.library.path: " + lib.resolve(FILE_NAME) + ": " + refusal + "\n";
        }
        Path kept = tmp.resolve(Unpacking.folderName(false)).resolve(sha256(Files.readAllBytes(ChildJvm.glibcLibrary())))
                .resolve(FILE_NAME);
        String expected = "loaded from " + kept + "\n" + refused + "mapped " + kept + "\nstart null\n";
        for (String start : List.of("first", "second")) {
            String output = ChildJvm.run(List.of(ChildJvm.testClasses(), ChildJvm.jar()),
                    Map.of("java.io.tmpdir", tmp.toString(), "java.library.path", lib.toString()),
                    LoaderProbe.class);
            assertEquals(expected, output, start + " start");
            assertEquals(List.of(kept), tree(tmp), start + " start");
            assertEquals("rw-------", PosixFilePermissions.toString(Files.getPosixFilePermissions(kept)));
            // The second start loads the same file as it is: marked, to see that it was not written again.
            Files.setLastModifiedTime(kept, FileTime.fromMillis(1_000_000_000_000L));
        }
        assertEquals(FileTime.fromMillis(1_000_000_000_000L), Files.getLastModifiedTime(kept));
    }

    /** Makes the file or directory a case points the loader at; returns the case's properties. */
    interface Setup {
        Map<String, String> in(Path scratch) throws IOException;
    }

    /** Makes the file a case names with the library property. */
    interface FileSetup {
        Path in(Path scratch) throws IOException;
    }

    private static Setup named(FileSetup file) {
        return scratch -> Map.of(NativeLoader.LIBRARY_PROPERTY, file.in(scratch).toString());
    }

    /** Changes the bytes of the glibc build. */
    interface Patch {
        void apply(ByteBuffer elf);
    }

    /**
     * The glibc build, patched, as a file of the case's own that the probe may overwrite with the
     * loadable build between its two calls.
     */
    private static Setup patched(String name, Patch patch) {
        return scratch -> {
            ByteBuffer elf = ByteBuffer.wrap(Files.readAllBytes(ChildJvm.glibcLibrary())).order(ByteOrder.LITTLE_ENDIAN);
            patch.apply(elf);
            Path file = Files.write(scratch.resolve(name), Arrays.copyOf(elf.array(), elf.limit()));
            return Map.of(NativeLoader.LIBRARY_PROPERTY, file.toString(), "replaceWith", ChildJvm.glibcLibrary().toString());
        };
    }

    /** Where the dynamic symbol table's entry for {@code name} is. */
    private static int symbol(ByteBuffer elf, String name) {
        int table = CraftedFiles.sectionHeader(elf, 11);
        int strings = (int) elf.getLong((int) elf.getLong(40) + 64 * elf.getInt(table + 40) + 24);
        byte[] wanted = (name + "\0").getBytes(StandardCharsets.US_ASCII);
        for (int at = (int) elf.getLong(table + 24), end = at + (int) elf.getLong(table + 32); at < end; at += 24) {
            int from = strings + elf.getInt(at);
            if (Arrays.equals(elf.array(), from, from + wanted.length, wanted, 0, wanted.length)) {
                return at;
            }
        }
        throw new AssertionError("no dynamic symbol " + name);
    }

    /** Renames every occurrence of the zero-terminated string {@code name} to one of the same length. */
    private static void rename(ByteBuffer elf, String name, String to) {
        byte[] from = (name + "\0").getBytes(StandardCharsets.US_ASCII);
        byte[] bytes = elf.array();
        int found = 0;
        for (int at = 0; at + from.length <= elf.limit(); at++) {
            if (Arrays.equals(bytes, at, at + from.length, from, 0, from.length)) {
                elf.put(at, to.getBytes(StandardCharsets.US_ASCII));
                found++;
            }
        }
        assertTrue(found > 0, name);
    }

    /** The glibc build with the ELF header's machine field set to RISC-V's (243), for which there is no build. */
    private static final Patch RISCV = elf -> elf.putShort(18, (short) 243);

    /** The build of the other architecture (aarch64 on x86-64 and the other way round). */
    private static Path otherMachineBuild() {
        String other = System.getProperty("kiravel.test.otherMachineLibrary", "");
        assumeFalse(other.isEmpty(), "the other machine's build is not part of this build");
        return Path.of(other);
    }

    private static Path mappedLibm() throws IOException {
        return Files.readAllLines(Path.of("/proc/self/maps")).stream()
                .filter(line -> line.matches(".*/libm(\\.so\\.6|-2\\.[0-9]+\\.so)")).map(line -> Path.of(line.substring(line.indexOf('/'))))
                .findFirst().orElseThrow(() -> new IOException("this JVM has no libm.so.6 mapped"));
    }

    private static final String DAMAGED = "a damaged ELF file: its headers point outside it";
    private static final String LAST_ENTRY_POINT = LibraryFile.ENTRY_POINTS.get(LibraryFile.ENTRY_POINTS.size() - 1);

    static Stream<Arguments> badLibraries() {
        return Stream.of(
                Arguments.of("the musl build on glibc", named(scratch -> {
                    String musl = System.getProperty("kiravel.test.muslLibrary", "");
                    assumeFalse(musl.isEmpty(), "the musl build is not part of this build");
                    return Path.of(musl);
                }), "built for musl, but this JVM runs on glibc: use the glibc build"),
                Arguments.of("a directory", named(scratch -> scratch), "a directory, not the library file"),
                Arguments.of("a text file", named(scratch -> Files.writeString(scratch.resolve("lib.so"), "text")),
                        "not an ELF file, so not a shared library"),
                Arguments.of("an empty file", named(scratch -> Files.createFile(scratch.resolve("empty.so"))),
                        "not an ELF file, so not a shared library"),
                Arguments.of("a Windows DLL", named(scratch -> Files.write(scratch.resolve("bridge.dll"), PeFiles.bridge())),
                        "a Windows DLL, not a Linux shared library"),
                Arguments.of("a machine without a build", patched("riscv64.so", RISCV),
                        "an ELF file for another machine (64-bit, machine 243), not for " + THIS_MACHINE),
                Arguments.of("a 32-bit ELF of this machine", patched("32-bit.so", elf -> elf.put(4, (byte) 1)),
                        "an ELF file for another machine (32-bit, machine "),
                Arguments.of("the other machine's build", named(scratch -> otherMachineBuild()),
                        "built for " + OTHER_MACHINE + ", but this JVM runs on " + THIS_MACHINE + ": use the " + THIS_MACHINE + " build"),
                Arguments.of("this build on a JVM of an architecture without one", (Setup) scratch -> Map.of(
                        "os.arch", "riscv64", NativeLoader.LIBRARY_PROPERTY, ChildJvm.glibcLibrary().toString()),
                        "built for " + THIS_MACHINE + ", but this JVM runs on riscv64, for which there is no build"),
                Arguments.of("libm.so.6", named(scratch -> mappedLibm()),
                        "a shared library, but not this one: it exports none of the eight entry points"),
                Arguments.of("a build lacking one entry point", patched("lacking.so",
                        elf -> rename(elf, LAST_ENTRY_POINT, LAST_ENTRY_POINT.replace("Unplug", "Unplux"))),
                        "a shared library that lacks the entry points " + LAST_ENTRY_POINT + ": an older or damaged build"),
                Arguments.of("a missing file that then appears", (Setup) scratch -> Map.of(
                        NativeLoader.LIBRARY_PROPERTY, scratch.resolve("none.so").toString(),
                        "replaceWith", ChildJvm.glibcLibrary().toString()), "none.so: no such file"),
                Arguments.of("a build whose entry point is only referred to", patched("undefined.so",
                        elf -> elf.putShort(symbol(elf, LAST_ENTRY_POINT) + 6, (short) 0)),
                        "a shared library that lacks the entry points " + LAST_ENTRY_POINT + ": an older or damaged build"),
                Arguments.of("a big-endian ELF of this machine", patched("big-endian.so", elf -> elf.put(5, (byte) 2)),
                        "an ELF file for another machine (64-bit big-endian, machine "),
                Arguments.of("65,535 section headers, each the dynamic section's", named(scratch ->
                        CraftedFiles.manySectionHeaders(ChildJvm.glibcLibrary(), scratch.resolve("sections.so"))),
                        "a shared library, but not this one: it exports none of the eight entry points"),
                Arguments.of("symbols all named by one name of 60 MiB", named(scratch -> CraftedFiles.hugeSymbolTable(
                        ChildJvm.glibcLibrary(), scratch.resolve("names.so"), LibraryFile.MAX_SYMBOLS)),
                        "a shared library, but not this one: it exports none of the eight entry points"),
                Arguments.of("a truncated header", patched("truncated.so", elf -> elf.limit(40)), DAMAGED),
                Arguments.of("a file cut inside a header field", patched("inside.so", elf -> elf.limit(44)), DAMAGED),
                Arguments.of("a file cut short", patched("cut.so", elf -> elf.limit(elf.limit() / 2)), DAMAGED),
                Arguments.of("section headers just past the end", patched("past.so", elf -> elf.putLong(40, elf.limit())), DAMAGED),
                Arguments.of("section headers at 2^31", patched("far.so", elf -> elf.putLong(40, 1L << 31)), DAMAGED),
                Arguments.of("section headers at 2^64 - 64", patched("wrapped.so", elf -> elf.putLong(40, -64L)), DAMAGED),
                Arguments.of("a section count that does not fit", patched("count.so", elf -> elf.putShort(60, (short) 0xffff)), DAMAGED),
                Arguments.of("a dynamic section beyond the end", patched("dynamic.so",
                        elf -> elf.putLong(CraftedFiles.sectionHeader(elf, 6) + 24, 1L << 40)), DAMAGED),
                Arguments.of("a dynamic section longer than the file", patched("long.so",
                        elf -> elf.putLong(CraftedFiles.sectionHeader(elf, 6) + 32, Long.MAX_VALUE)), DAMAGED),
                Arguments.of("a NEEDED name outside its string table's file", patched("needed.so", elf -> {
                    int dynamic = (int) elf.getLong(CraftedFiles.sectionHeader(elf, 6) + 24);
                    elf.putLong(dynamic + 8, 1L << 33);
                }), DAMAGED));
    }

    /**
     * Each wrong file is refused before the JVM sees it, with one reason that says what is wrong,
     * and without the JVM's misleading stack-guard warning or the noexec hint. The host class
     * survives: its helpers work, a native method throws the JVM's error, and a second load()
     * gives the same reason even where the file has been made loadable in between. Every case
     * runs in a class loader of its own in one JVM, so each also shows that a failed loader
     * gives up its claim on the library: otherwise the next case would be told it is taken.
     */
    @Test
    void eachWrongLibraryHasOneAccurateReasonThatIsKept() throws Exception {
        List<String> labels = new ArrayList<>();
        List<String> reasons = new ArrayList<>();
        List<String> cases = new ArrayList<>();
        List<Arguments> rows = badLibraries().toList();
        for (int row = 0; row < rows.size(); row++) {
            Object[] fields = rows.get(row).get();
            Map<String, String> properties;
            try {
                properties = ((Setup) fields[1]).in(Files.createDirectory(scratch.resolve("case" + row)));
            } catch (TestAbortedException e) {
                continue;
            }
            labels.add((String) fields[0]);
            reasons.add((String) fields[2]);
            StringBuilder arg = new StringBuilder((String) fields[0]);
            properties.forEach((key, value) -> arg.append('|').append(key).append('=').append(value));
            cases.add(arg.toString());
        }
        List<String> args = new ArrayList<>(List.of(ChildJvm.jar().toString()));
        args.addAll(cases);
        String output = ChildJvm.run(List.of(ChildJvm.testClasses()), Map.of(), FailedLoadProbe.class,
                args.toArray(String[]::new));
        List<String> lines = output.lines().toList();
        assertEquals(labels.size(), lines.size(), output);
        List<Executable> checks = new ArrayList<>();
        for (int i = 0; i < labels.size(); i++) {
            String line = lines.get(i);
            String label = labels.get(i);
            String reason = reasons.get(i);
            checks.add(() -> {
                assertTrue(line.startsWith(label + ": vendor 45e product 28e; same reason true;"
                        + " start throws UnsatisfiedLinkError; claim given up true; reason UnsatisfiedLinkError: "), line);
                assertTrue(line.contains(reason), line);
                // A build of one's own is no answer on a machine there is no build for.
                boolean hint = !reason.contains("for which there is no build");
                assertEquals(hint ? 2 : 1, line.split(" / ").length - 1, "not one place tried and " + (hint ? "one" : "no") + " hint: " + line);
                assertEquals(hint, line.contains(" / Point -D" + NativeLoader.LIBRARY_PROPERTY), line);
                assertFalse(line.toLowerCase(Locale.ROOT).contains("warning"), line);
                assertFalse(line.contains("noexec") || line.contains("invalid ELF header"), line);
            });
        }
        assertAll(checks);
    }

    @Test
    void aMissingTmpdirIsNamed() throws Exception {
        Path gone = scratch.resolve("gone");
        String output = ChildJvm.run(List.of(ChildJvm.testClasses(), ChildJvm.jar()),
                Map.of("java.io.tmpdir", gone.toString(), "java.library.path", scratch.toString()), LoaderProbe.class);
        assertTrue(output.endsWith("\n  - jar entry " + GLIBC_ENTRY + ": java.io.tmpdir (" + gone
                + ") does not exist; point -Djava.io.tmpdir at a directory that does\n"), output);
        assertFalse(output.contains("Point -D"), "a build of one's own is no answer to a missing tmpdir: " + output);
    }

    /** An empty library property, as a launch script gives for a variable that is not set, is no property at all. */
    @Test
    void anEmptyLibraryPropertyIsUnset() throws Exception {
        Path lib = Files.createDirectory(scratch.resolve("lib"));
        Path file = Files.copy(ChildJvm.glibcLibrary(), lib.resolve(FILE_NAME));
        String output = ChildJvm.run(List.of(ChildJvm.testClasses(), ChildJvm.jar()),
                Map.of(NativeLoader.LIBRARY_PROPERTY, "", "java.library.path", lib.toString()), LoaderProbe.class);
        assertTrue(output.startsWith("loaded from " + file + "\n"), output);
    }

    /** JDK 24 and later refuse native access to code not granted it under --illegal-native-access=deny. */
    @Test
    void deniedNativeAccessNamesTheFlagToAdd() throws Exception {
        assumeTrue(Runtime.version().feature() >= 24, "--illegal-native-access is JDK 24's");
        Path library = Files.copy(ChildJvm.glibcLibrary(), scratch.resolve(FILE_NAME));
        String output = ChildJvm.run(List.of("--illegal-native-access=deny"), List.of(ChildJvm.testClasses()), Map.of(),
                FailedLoadProbe.class, ChildJvm.jar().toString(),
                "denied|" + NativeLoader.LIBRARY_PROPERTY + "=" + library);
        assertEquals("denied: vendor 45e product 28e; same reason true; start throws UnsatisfiedLinkError; claim given up true; reason"
                + " UnsatisfiedLinkError: Could not load the kiravel_gamepad native library: this JVM denies native access"
                + " to code on the class path (--illegal-native-access=deny). Run java with --enable-native-access=ALL-UNNAMED.\n",
                output);
    }

    @Test
    void aSecondClassLoaderIsRefusedItsOwnCopy() throws Exception {
        Path empty = Files.createDirectory(scratch.resolve("empty"));
        String output = ChildJvm.run(List.of(ChildJvm.testClasses()), Map.of("java.library.path", empty.toString()),
                TwoLoadersProbe.class, ChildJvm.jar().toString());
        Matcher refused = Pattern.compile("first loaded\n"
                + "second refused: The kiravel_gamepad native library is already loaded in this process by class loader first@\\p{XDigit}+,"
                + " so this class loader second@\\p{XDigit}+ may not load a second copy: one process runs one bridge\\. .*\n"
                + "first start null\nfirst plugs true\n").matcher(output);
        assertTrue(refused.matches(), output);
    }

    /** A loader that failed gives up its claim, so another loader that finds a good file may load it. */
    @Test
    void aFailedClassLoaderLeavesTheLibraryToAnother() throws Exception {
        Path later = scratch.resolve(FILE_NAME);
        String output = ChildJvm.run(List.of(ChildJvm.testClasses()), Map.of(NativeLoader.LIBRARY_PROPERTY, later.toString()),
                TwoLoadersProbe.class, ChildJvm.jar().toString(), ChildJvm.glibcLibrary().toString(), later.toString());
        assertEquals(String.join("\n", "first refused: Could not load the kiravel_gamepad native library. Tried: /   - system property "
                + NativeLoader.LIBRARY_PROPERTY + "=" + later + ": no such file / Point -D" + NativeLoader.LIBRARY_PROPERTY
                + "=/path/to/" + FILE_NAME + " at a build of the library for this machine.",
                "second loaded", "second start null", "second plugs true", ""), output);
    }

    /** The natives the jar carries, as "linux-<arch>/<libc>" and "windows-<arch>", from its own entries. */
    private static Set<String> jarNatives() throws IOException {
        Pattern entryName = Pattern.compile("natives/(.+)/(libkiravel_gamepad\\.so|kiravel_gamepad\\.dll)");
        try (JarFile jar = new JarFile(ChildJvm.jar().toFile())) {
            return jar.stream().map(entry -> entryName.matcher(entry.getName())).filter(Matcher::matches)
                    .map(m -> m.group(1)).collect(Collectors.toSet());
        }
    }

    /** A JVM on a system that the jar has no native for is told what the jar does hold. */
    @ParameterizedTest(name = "{0} on {1}")
    @CsvSource({"Linux, riscv64", "FreeBSD, amd64", "Mac OS X, aarch64", "Windows 11, aarch64"})
    void aSystemWithoutANativeIsToldWhatTheJarHolds(String osName, String osArch) throws Exception {
        Path empty = Files.createDirectory(scratch.resolve("empty"));
        String output = ChildJvm.run(List.of(ChildJvm.testClasses(), ChildJvm.jar()),
                Map.of("os.name", osName, "os.arch", osArch, "java.library.path", empty.toString()), LoaderProbe.class);
        Matcher held = Pattern.compile("\n  - jar: no native for " + Pattern.quote(osName) + " on " + osArch
                + "; the jar holds (.*)\n").matcher(output);
        assertTrue(held.find(), output);
        assertEquals(jarNatives(), Set.of(held.group(1).split(", ")), output);
        assertFalse(output.contains("jar entry"), output);
        assertFalse(output.contains("Point -D"), "there is no build for this machine to point at: " + output);
    }

    /**
     * Every native of this build is in the jar, byte for byte, at the entry the build gave it, which is where the
     * loader looks for it.
     */
    @Test
    void theJarCarriesEveryNativeOfTheBuild() throws IOException {
        String[] natives = System.getProperty("kiravel.test.natives").split(",");
        Set<String> expected = new HashSet<>();
        try (JarFile jar = new JarFile(ChildJvm.jar().toFile())) {
            for (String entry : natives) {
                // <arch>/<libc>:<jar entry>=<file>
                String[] parts = entry.split("=", 2);
                String[] nameAndResource = parts[0].split(":", 2);
                String[] archLibc = nameAndResource[0].split("/");
                String resource = nameAndResource[1];
                assertNotNull(jar.getJarEntry(resource), resource);
                try (InputStream in = jar.getInputStream(jar.getJarEntry(resource))) {
                    assertArrayEquals(Files.readAllBytes(Path.of(parts[1])), in.readAllBytes(), resource);
                }
                String directory = archLibc[1].equals("windows") ? "windows-" + archLibc[0] : "linux-" + nameAndResource[0];
                assertEquals(Platform.resource(directory), resource, "where the loader looks");
                expected.add(directory);
            }
        }
        assertEquals(expected, jarNatives());
    }

    @Test
    void entryMissingFromTheJarIsAnIoError() {
        IOException missing = assertThrows(IOException.class, () -> Unpacking.recordedSha256("natives/linux-x86_64/none/libkiravel_gamepad.so"));
        assertEquals(Unpacking.NOT_IN_JAR, missing.getMessage());
    }

    /** A small PE file changed by a case. */
    interface PeSetup {
        byte[] make();
    }

    private static byte[] poked(byte[] pe, int at, int value) {
        ByteBuffer.wrap(pe).order(ByteOrder.LITTLE_ENDIAN).putInt(at, value);
        return pe;
    }

    static Stream<Arguments> windowsFiles() {
        List<String> seven = LibraryFile.ENTRY_POINTS.subList(0, 7);
        return Stream.of(
                Arguments.of("the bridge's exports", (PeSetup) PeFiles::bridge, null),
                Arguments.of("exports in another order, among others", (PeSetup) () -> {
                    List<String> names = new ArrayList<>(List.of("DllMain", "SDL_Init"));
                    List<String> reversed = new ArrayList<>(LibraryFile.ENTRY_POINTS);
                    Collections.reverse(reversed);
                    names.addAll(reversed);
                    return PeFiles.dll(PeFiles.AMD64, PeFiles.PE32_PLUS, PeFiles.DLL, names);
                }, null),
                Arguments.of("one entry point short", (PeSetup) () -> PeFiles.dll(PeFiles.AMD64, PeFiles.PE32_PLUS, PeFiles.DLL, seven),
                        "a shared library that lacks the entry points " + LAST_ENTRY_POINT + ": an older or damaged build"),
                Arguments.of("no exports", (PeSetup) () -> PeFiles.dll(PeFiles.AMD64, PeFiles.PE32_PLUS, PeFiles.DLL, List.of()),
                        "a shared library, but not this one: it exports none of the eight entry points"),
                Arguments.of("no export directory", (PeSetup) () -> poked(PeFiles.bridge(), PeFiles.OPTIONAL + 112, 0),
                        "a shared library, but not this one: it exports none of the eight entry points"),
                Arguments.of("a 32-bit x86 DLL", (PeSetup) () -> PeFiles.dll(PeFiles.I386, PeFiles.PE32, PeFiles.DLL,
                        LibraryFile.ENTRY_POINTS), "a PE file for another machine (machine 0x14c), not for x86-64"),
                Arguments.of("an AMD64 machine with a PE32 header", (PeSetup) () -> PeFiles.dll(PeFiles.AMD64, PeFiles.PE32, PeFiles.DLL,
                        LibraryFile.ENTRY_POINTS), "a PE file for another machine (machine 0x8664), not for x86-64"),
                Arguments.of("as many sections as Windows loads", (PeSetup) () -> PeFiles.dll(PeFiles.AMD64, PeFiles.PE32_PLUS,
                        PeFiles.DLL, LibraryFile.ENTRY_POINTS, LibraryFile.PE_MAX_SECTIONS), null),
                Arguments.of("one section more than Windows loads", (PeSetup) () -> PeFiles.dll(PeFiles.AMD64, PeFiles.PE32_PLUS,
                        PeFiles.DLL, LibraryFile.ENTRY_POINTS, LibraryFile.PE_MAX_SECTIONS + 1),
                        "a PE file of 97 sections, more than Windows loads"),
                Arguments.of("an AMD64 program", (PeSetup) () -> PeFiles.dll(PeFiles.AMD64, PeFiles.PE32_PLUS, PeFiles.EXE,
                        LibraryFile.ENTRY_POINTS), "a PE file but not a DLL"),
                Arguments.of("a Linux build", (PeSetup) () -> readAll(ChildJvm.glibcLibrary()), "a Linux shared library, not a Windows DLL"),
                Arguments.of("a text file", (PeSetup) () -> "MZ, then text".getBytes(StandardCharsets.US_ASCII), "a damaged PE file"),
                Arguments.of("a DOS program", (PeSetup) () -> poked(PeFiles.bridge(), 0x40, 0), "not a PE file, so not a DLL"),
                Arguments.of("a header pointer past the end", (PeSetup) () -> poked(PeFiles.bridge(), 0x3c, 0x7fffffff), "a damaged PE file"),
                Arguments.of("an export table outside every section", (PeSetup) () -> poked(PeFiles.bridge(), PeFiles.OPTIONAL + 112, 0x9000),
                        "a damaged PE file"),
                Arguments.of("a name count that does not fit", (PeSetup) () -> poked(PeFiles.bridge(), PeFiles.EXPORTS + 24, -1),
                        "a damaged PE file"),
                Arguments.of("a section count the Windows loader refuses", (PeSetup) () -> {
                    byte[] pe = PeFiles.bridge();
                    pe[PeFiles.COFF + 2] = (byte) 200;
                    return pe;
                }, "a PE file of 200 sections, more than Windows loads"),
                Arguments.of("cut inside the section table", (PeSetup) () -> Arrays.copyOf(PeFiles.bridge(), 0x150), "a damaged PE file"));
    }

    private static byte[] readAll(Path file) {
        try {
            return Files.readAllBytes(file);
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    /** On Windows the check reads the PE headers: a DLL for AMD64 that exports the eight entry points. */
    @ParameterizedTest(name = "{0}")
    @MethodSource("windowsFiles")
    void windowsTakesOnlyAnAmd64DllWithTheEntryPoints(String label, PeSetup setup, String reason) throws IOException {
        Path file = Files.write(scratch.resolve("kiravel_gamepad.dll"), setup.make());
        String problem = LibraryFile.problem(file, WINDOWS);
        if (reason == null) {
            assertNull(problem);
        } else {
            assertNotNull(problem);
            assertTrue(problem.startsWith(reason), problem);
        }
    }

    @Test
    void windowsOnArmHasNoBuild() throws IOException {
        Path file = Files.write(scratch.resolve("kiravel_gamepad.dll"), PeFiles.bridge());
        assertEquals("built for x86-64, but this JVM runs on aarch64, for which there is no build",
                LibraryFile.problem(file, new Platform("Windows 11", "aarch64", null)));
    }
}
