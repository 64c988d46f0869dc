package quorvane.Kiravel.gamepad;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeFalse;

import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.HashSet;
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
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

class NativeLoaderTest {
    /** The jar's glibc native for the machine these tests run on. */
    private static final String GLIBC_ENTRY = NativeLoader.resource(NativeLoader.runningArch(), NativeLoader.GLIBC);
    /** How the loader names this machine in its messages: "x86-64" or "aarch64". */
    private static final String THIS_MACHINE = LibraryFile.machineName(NativeLoader.runningArch());
    /** The other architecture, whose glibc build kiravel.test.otherMachineLibrary names. */
    private static final String OTHER_MACHINE = LibraryFile.machineName(NativeLoader.ARCHITECTURES.stream()
            .filter(arch -> !arch.equals(NativeLoader.runningArch())).findFirst().orElseThrow());

    @TempDir
    Path scratch;

    static Stream<Arguments> mapsFixtures() {
        return Stream.of(
                Arguments.of("Debian JVM", String.join("\n",
                        "55d0c4a00000-55d0c4a01000 r-xp 00000000 fe:00 1234 /usr/lib/jvm/java-17-openjdk-amd64/bin/java",
                        "7f1c2a000000-7f1c2a028000 r--p 00000000 fe:00 2345 /usr/lib/x86_64-linux-gnu/libc.so.6",
                        "7f1c2a400000-7f1c2a401000 r--p 00000000 fe:00 3456 /usr/lib/x86_64-linux-gnu/ld-linux-x86-64.so.2",
                        "7ffd1c000000-7ffd1c021000 rw-p 00000000 00:00 0 [stack]"), NativeLoader.GLIBC),
                Arguments.of("Debian 11 JVM (glibc 2.31 maps its files by version)", String.join("\n",
                        "55d0c4a00000-55d0c4a01000 r-xp 00000000 fe:00 1234 /usr/lib/jvm/java-17-openjdk-amd64/bin/java",
                        "7f1c2a000000-7f1c2a025000 r--p 00000000 fe:00 2345 /lib/x86_64-linux-gnu/libc-2.31.so",
                        "7f1c2a400000-7f1c2a401000 r--p 00000000 fe:00 3456 /lib/x86_64-linux-gnu/ld-2.31.so"), NativeLoader.GLIBC),
                Arguments.of("Alpine JVM", String.join("\n",
                        "5612a0e00000-5612a0e01000 r-xp 00000000 08:01 5678 /usr/lib/jvm/java-17-openjdk/bin/java",
                        "7f3b1c200000-7f3b1c400000 r-xp 00000000 08:01 6789 /usr/lib/jvm/java-17-openjdk/lib/server/libjvm.so",
                        "7f3b1d000000-7f3b1d014000 r--p 00000000 08:01 7890 /lib/ld-musl-x86_64.so.1",
                        "7f3b1d014000-7f3b1d05f000 r-xp 00014000 08:01 7890 /lib/ld-musl-x86_64.so.1"), NativeLoader.MUSL),
                Arguments.of("Debian arm64 JVM", String.join("\n",
                        "aaaab4c10000-aaaab4c11000 r-xp 00000000 fe:00 1234 /usr/lib/jvm/java-17-openjdk-arm64/bin/java",
                        "ffff8e400000-ffff8e58b000 r-xp 00000000 fe:00 2345 /usr/lib/aarch64-linux-gnu/libc.so.6",
                        "ffff8e7a0000-ffff8e7cb000 r-xp 00000000 fe:00 3456 /usr/lib/aarch64-linux-gnu/ld-linux-aarch64.so.1"),
                        NativeLoader.GLIBC),
                Arguments.of("Alpine aarch64 JVM", String.join("\n",
                        "ffff9c200000-ffff9c400000 r-xp 00000000 08:01 6789 /usr/lib/jvm/java-17-openjdk/lib/server/libjvm.so",
                        "ffff9d000000-ffff9d0a0000 r-xp 00000000 08:01 7890 /lib/ld-musl-aarch64.so.1"), NativeLoader.MUSL),
                Arguments.of("glibc JVM through gcompat on musl", String.join("\n",
                        "7f3b1c000000-7f3b1c004000 r-xp 00000000 08:01 1111 /lib/libgcompat.so.0",
                        "7f3b1d000000-7f3b1d014000 r--p 00000000 08:01 7890 /lib/ld-musl-x86_64.so.1"), NativeLoader.MUSL),
                Arguments.of("static program", String.join("\n",
                        "00400000-00401000 r-xp 00000000 08:01 42 /opt/tool/static-tool",
                        "7ffd1c000000-7ffd1c021000 rw-p 00000000 00:00 0 [stack]"), null));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("mapsFixtures")
    void libcIsToldFromTheMappedLoader(String label, String maps, String libc) {
        assertEquals(libc, NativeLoader.libcOfMaps(maps));
    }

    static Stream<Arguments> osArchitectures() {
        return Stream.of(
                Arguments.of("amd64", NativeLoader.X86_64),
                Arguments.of("x86_64", NativeLoader.X86_64),
                Arguments.of("aarch64", NativeLoader.AARCH64),
                Arguments.of("arm", null),
                Arguments.of("x86", null),
                Arguments.of("riscv64", null),
                Arguments.of("ppc64le", null));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("osArchitectures")
    void osArchPicksTheJarsDirectory(String osArch, String arch) {
        assertEquals(arch, NativeLoader.archOf(osArch));
    }

    @Test
    void thisJvmRunsOnGlibc() throws IOException {
        assertEquals(NativeLoader.GLIBC, NativeLoader.runningLibc());
    }

    @Test
    void unpacksIntoAFreshOwnerOnlyDirectory() throws IOException {
        Path one = NativeLoader.extract(GLIBC_ENTRY);
        Path two = NativeLoader.extract(GLIBC_ENTRY);
        try {
            assertNotEquals(one.getParent(), two.getParent());
            for (Path file : List.of(one, two)) {
                assertEquals("rwx------", PosixFilePermissions.toString(Files.getPosixFilePermissions(file.getParent())));
                assertEquals("rw-------", PosixFilePermissions.toString(Files.getPosixFilePermissions(file)));
                assertArrayEquals(Files.readAllBytes(ChildJvm.glibcLibrary()), Files.readAllBytes(file));
            }
        } finally {
            for (Path file : List.of(one, two)) {
                Files.delete(file);
                Files.delete(file.getParent());
            }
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
        Files.writeString(decoys.resolve(NativeLoader.FILE_NAME), "not a shared object");
        String output = ChildJvm.run(List.of(ChildJvm.testClasses(), ChildJvm.jar()),
                Map.of(NativeLoader.LIBRARY_PROPERTY, ChildJvm.glibcLibrary().toString(),
                        "java.library.path", decoys.toString()),
                LoaderProbe.class);
        assertEquals(String.join("\n", "loaded from " + ChildJvm.glibcLibrary(),
                "mapped " + ChildJvm.glibcLibrary(), "start null", ""), output);
    }

    @Test
    void libraryPathWinsOverJar() throws Exception {
        Path dir = Files.createDirectory(scratch.resolve("lib"));
        Files.copy(ChildJvm.glibcLibrary(), dir.resolve(NativeLoader.FILE_NAME));
        String output = ChildJvm.run(List.of(ChildJvm.testClasses(), ChildJvm.jar()),
                Map.of("java.library.path", dir.toString()), LoaderProbe.class);
        Path file = dir.resolve(NativeLoader.FILE_NAME);
        assertEquals(String.join("\n", "loaded from " + file, "mapped " + file, "start null", ""), output);
    }

    static Stream<Arguments> libraryPaths() {
        return Stream.of(Arguments.of("empty", ""),
                Arguments.of("holding the musl build", System.getProperty("kiravel.test.muslLibrary", "")),
                Arguments.of("holding the other machine's build", System.getProperty("kiravel.test.otherMachineLibrary", "")));
    }

    @ParameterizedTest(name = "java.library.path {0}")
    @MethodSource("libraryPaths")
    void jarCopyIsUnpackedPrivatelyAndGoneAtExit(String label, String wrongBuild) throws Exception {
        Path tmp = Files.createDirectory(scratch.resolve("tmp"));
        Path lib = Files.createDirectory(scratch.resolve("lib"));
        if (label.startsWith("holding")) {
            // A build this JVM cannot load (the other libc's or machine's): the loader moves on to the jar.
            assumeFalse(wrongBuild.isEmpty(), "that build is not part of this build");
            Files.copy(Path.of(wrongBuild), lib.resolve(NativeLoader.FILE_NAME));
        }
        String output = ChildJvm.run(List.of(ChildJvm.testClasses(), ChildJvm.jar()),
                Map.of("java.io.tmpdir", tmp.toString(), "java.library.path", lib.toString()),
                LoaderProbe.class);
        Matcher loaded = Pattern.compile(
                "loaded from (" + Pattern.quote(tmp.toString()) + "/kiravel-gamepad-[0-9]+/libkiravel_gamepad\\.so)\n"
                + "mapped (\\S+) \\(deleted\\)\nstart null\n").matcher(output);
        assertTrue(loaded.matches(), output);
        // Unlinked as soon as it was mapped, so nothing is left for anyone once the JVM is gone.
        assertEquals(loaded.group(1), loaded.group(2));
        try (Stream<Path> left = Files.list(tmp)) {
            assertEquals(List.of(), left.toList());
        }
    }

    /** Makes the file or directory a case points the loader at; returns the child's properties. */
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

    /** The glibc build with the ELF header's machine field set to RISC-V's (243), for which there is no build. */
    private static Path unknownMachine(Path scratch) throws IOException {
        byte[] elf = Files.readAllBytes(ChildJvm.glibcLibrary());
        elf[18] = (byte) 243;
        elf[19] = 0;
        return Files.write(scratch.resolve("riscv64.so"), elf);
    }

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
                Arguments.of("a machine without a build", named(NativeLoaderTest::unknownMachine),
                        "an ELF file for another machine (64-bit, machine 243), not for " + THIS_MACHINE),
                Arguments.of("the other machine's build", named(scratch -> otherMachineBuild()),
                        "built for " + OTHER_MACHINE + ", but this JVM runs on " + THIS_MACHINE + ": use the " + THIS_MACHINE + " build"),
                Arguments.of("this build on a JVM of an architecture without one", (Setup) scratch -> Map.of(
                        "os.arch", "riscv64", NativeLoader.LIBRARY_PROPERTY, ChildJvm.glibcLibrary().toString()),
                        "built for " + THIS_MACHINE + ", but this JVM runs on riscv64, for which there is no build"),
                Arguments.of("libm.so.6", named(scratch -> mappedLibm()),
                        "a shared library, but not this one: it exports none of the eight entry points"),
                Arguments.of("a missing file", named(scratch -> scratch.resolve("none.so")), ": no such file"),
                Arguments.of("a missing java.io.tmpdir", (Setup) scratch -> Map.of(
                        "java.io.tmpdir", scratch.resolve("gone").toString(), "java.library.path", scratch.toString()),
                        "java.io.tmpdir (SCRATCH/gone) does not exist; point -Djava.io.tmpdir at a directory that does"));
    }

    /**
     * Each wrong file is refused before the JVM sees it, with one reason that says what is wrong,
     * and without the JVM's misleading stack-guard warning or the noexec hint.
     */
    @ParameterizedTest(name = "{0}")
    @MethodSource("badLibraries")
    void eachWrongLibraryHasOneAccurateReason(String label, Setup setup, String reason) throws Exception {
        Map<String, String> properties = setup.in(scratch);
        String output = ChildJvm.run(List.of(ChildJvm.testClasses(), ChildJvm.jar()), properties, LoaderProbe.class);
        assertTrue(output.startsWith("failed: "), output);
        assertTrue(output.contains(reason.replace("SCRATCH", scratch.toString())), output);
        assertFalse(output.toLowerCase(Locale.ROOT).contains("warning"), output);
        assertFalse(output.contains("noexec") || output.contains("invalid ELF header"), output);
        if (properties.containsKey(NativeLoader.LIBRARY_PROPERTY)) {
            assertEquals(1, output.lines().filter(line -> line.startsWith("  - ")).count(), output);
        }
    }

    @Test
    void aFailedLoadKeepsItsReasonAndLeavesTheHelpersWorking() throws Exception {
        String output = ChildJvm.run(List.of(ChildJvm.testClasses(), ChildJvm.jar()),
                Map.of(NativeLoader.LIBRARY_PROPERTY, scratch.resolve("none.so").toString()), FailedLoadProbe.class);
        assertEquals(String.join("\n", "vendor 45e product 28e", "button a 11", "same reason true",
                "reason   - system property " + NativeLoader.LIBRARY_PROPERTY + "=" + scratch.resolve("none.so")
                        + ": no such file",
                "start throws UnsatisfiedLinkError", ""), output);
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

    /** The natives the jar carries, as "linux-<arch>/<libc>", from its own entries. */
    private static Set<String> jarNatives() throws IOException {
        Pattern entryName = Pattern.compile("natives/(linux-[^/]+/[^/]+)/" + Pattern.quote(NativeLoader.FILE_NAME));
        try (JarFile jar = new JarFile(ChildJvm.jar().toFile())) {
            return jar.stream().map(entry -> entryName.matcher(entry.getName())).filter(Matcher::matches)
                    .map(m -> m.group(1)).collect(Collectors.toSet());
        }
    }

    /** A JVM on an architecture that the jar has no native for is told what the jar does hold. */
    @Test
    void anArchitectureWithoutANativeIsToldWhatTheJarHolds() throws Exception {
        Path empty = Files.createDirectory(scratch.resolve("empty"));
        String output = ChildJvm.run(List.of(ChildJvm.testClasses(), ChildJvm.jar()),
                Map.of("os.arch", "riscv64", "java.library.path", empty.toString()), LoaderProbe.class);
        Matcher held = Pattern.compile("\n  - jar: no native for Linux on riscv64; the jar holds (.*)\n").matcher(output);
        assertTrue(held.find(), output);
        assertEquals(jarNatives(), Set.of(held.group(1).split(", ")), output);
        assertFalse(output.contains("jar entry"), output);
    }

    /** Every native of this build is in the jar, byte for byte, where the loader looks for it. */
    @Test
    void theJarCarriesEveryNativeOfTheBuild() throws IOException {
        String[] natives = System.getProperty("kiravel.test.natives").split(",");
        Set<String> expected = new HashSet<>();
        try (JarFile jar = new JarFile(ChildJvm.jar().toFile())) {
            for (String entry : natives) {
                String[] parts = entry.split("=", 2);
                String[] archLibc = parts[0].split("/");
                String resource = NativeLoader.resource(archLibc[0], archLibc[1]);
                assertNotNull(jar.getJarEntry(resource), resource);
                try (InputStream in = jar.getInputStream(jar.getJarEntry(resource))) {
                    assertArrayEquals(Files.readAllBytes(Path.of(parts[1])), in.readAllBytes(), resource);
                }
                expected.add("linux-" + parts[0]);
            }
        }
        assertEquals(expected, jarNatives());
    }

    @Test
    void entryMissingFromTheJarIsAnIoError() {
        assertThrows(IOException.class, () -> NativeLoader.extract("natives/linux-x86_64/none/libkiravel_gamepad.so"));
    }
}
