package quorvane.Kiravel.gamepad.internal.loader;

import quorvane.Kiravel.gamepad.ChildJvm;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.FileTime;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.regex.Pattern;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * Starts in conditions a game meets now and then (an interrupted thread, a small heap, odd
 * settings of the environment), the reasons given for folders that are not this user's alone,
 * and what the loader does with what is already at its copy's place.
 */
class LoaderStartTest {
    private static final String FILE_NAME = "libkiravel_gamepad.so";

    @TempDir
    Path scratch;

    private static void chmod(Path path, String permissions) throws IOException {
        Files.setPosixFilePermissions(path, PosixFilePermissions.fromString(permissions));
    }

    /** Where a start with java.io.tmpdir at {@code root} keeps the jar's native for this machine. */
    private static String kept(Path root) {
        return Pattern.quote(root.resolve(Unpacking.folderName(false)).toString()) + "/\\p{XDigit}{64}/" + Pattern.quote(FILE_NAME);
    }

    static Stream<Arguments> oddStarts() {
        return Stream.of(
                Arguments.of("on a thread already interrupted", List.of(), Map.of(), "interrupted", "true"),
                Arguments.of("with a heap of 4 MiB, less than twice the native", List.of("-Xmx4m"), Map.of(), "", "false"),
                Arguments.of("with kiravel.gamepad.loadedBy set empty", List.of(),
                        Map.of(NativeLoader.OWNER_PROPERTY, ""), "", "false"));
    }

    /** Each loads the jar's native as any start does, keeps the thread's interrupt, and leaves the helpers working. */
    @ParameterizedTest(name = "{0}")
    @MethodSource("oddStarts")
    void anOddStartLoadsAsAnyOther(String label, List<String> options, Map<String, String> properties, String arg,
            String interrupted) throws Exception {
        Path tmp = Files.createDirectory(scratch.resolve("tmp"));
        Path empty = Files.createDirectory(scratch.resolve("empty"));
        List<String> jvm = new ArrayList<>(List.of("--enable-native-access=ALL-UNNAMED"));
        jvm.addAll(options);
        Map<String, String> all = new java.util.HashMap<>(properties);
        all.putAll(Map.of("java.io.tmpdir", tmp.toString(), "java.library.path", empty.toString()));
        String output = ChildJvm.run(jvm, List.of(ChildJvm.testClasses(), ChildJvm.jar()), all, OddStartProbe.class, arg);
        assertTrue(Pattern.matches("loaded from " + kept(tmp) + "\ninterrupted " + interrupted + "\nvendor 1234\n", output), output);
    }

    /**
     * A JVM started by its dynamic loader named as the program (so that the program, to the
     * kernel, is the loader, which names no loader of its own) still finds its C library, from
     * what it has mapped, and loads the jar's native.
     */
    @Test
    void aJvmStartedThroughItsLoaderLoadsAsAnyOther() throws Exception {
        assumeTrue(System.getProperty("kiravel.test.launcher", "").isBlank(), "an emulated JVM is started by qemu, not by its loader");
        String loader = Platform.interpreterOf(Files.readAllBytes(Path.of("/proc/self/exe")));
        assertTrue(loader != null && Files.isRegularFile(Path.of(loader)), "this JVM's program names no loader: " + loader);
        Path tmp = Files.createDirectory(scratch.resolve("tmp"));
        Path empty = Files.createDirectory(scratch.resolve("empty"));
        List<String> command = new ArrayList<>(List.of(loader));
        command.addAll(ChildJvm.java());
        command.addAll(List.of("--enable-native-access=ALL-UNNAMED", "-Djava.io.tmpdir=" + tmp,
                "-Djava.library.path=" + empty, "-cp", ChildJvm.testClasses() + ":" + ChildJvm.jar(),
                OddStartProbe.class.getName()));
        ChildJvm.Finished child = ChildJvm.runCommand(command, Map.of(), 2);
        assertEquals(0, child.exitValue(), child.output());
        assertTrue(Pattern.matches("loaded from " + kept(tmp) + "\ninterrupted false\nvendor 1234\n", child.output()),
                child.output());
    }

    /**
     * With a java.io.tmpdir that others may rename things in, the cache folder the environment
     * names: a relative $XDG_CACHE_HOME is passed over, as the XDG rules ask, for user.home's;
     * a relative user.home (as the JVM gives without a passwd entry) is refused with the reason,
     * and nothing is made in the working directory.
     */
    @Test
    void theCacheFolderIsNeverARelativePath() throws Exception {
        Path open = Files.createDirectory(scratch.resolve("open"));
        chmod(open, "rwxrwxrwx");
        Path home = Files.createDirectory(scratch.resolve("home"));
        Path empty = Files.createDirectory(scratch.resolve("empty"));
        Map<String, String> properties = Map.of("java.io.tmpdir", open.toString(), "java.library.path", empty.toString(),
                "user.home", home.toString());
        String output = ChildJvm.run(List.of(ChildJvm.testClasses(), ChildJvm.jar()), properties,
                Map.of("XDG_CACHE_HOME", "relative/cache"), OddStartProbe.class);
        assertTrue(output.startsWith("loaded from " + home.resolve(".cache/kiravel-gamepad").resolve(Unpacking.folderName(false))),
                output);
        assertFalse(Files.exists(Path.of("relative")));

        output = ChildJvm.run(List.of(ChildJvm.testClasses(), ChildJvm.jar()),
                Map.of("java.io.tmpdir", open.toString(), "java.library.path", empty.toString(), "user.home", "?"),
                Map.of("XDG_CACHE_HOME", ""), OddStartProbe.class);
        assertTrue(output.contains("nor is the cache folder: ?/.cache is a relative path (user.home is not an absolute path)"),
                output);
        assertFalse(Files.exists(Path.of("?")), "made a folder in the working directory");
    }

    /**
     * A cache folder reached through a link is checked and used by its real path: one who could
     * swap the link between the check and the use finds nothing left to swap.
     */
    @Test
    void aCacheFolderThroughALinkIsUsedByItsRealPath() throws IOException {
        Path open = Files.createDirectory(scratch.resolve("open"));
        chmod(open, "rwxrwxrwx");
        Path real = Files.createDirectory(scratch.resolve("real-cache"));
        Path link = Files.createSymbolicLink(scratch.resolve("cache-link"), real);
        Path root = OwnFolders.root(open.toString(), link);
        assertEquals(real.toRealPath().resolve(OwnFolders.NAME), root);
        try (Unpacking.Copy copy = Unpacking.shared(DLL, root, OwnFolders.NAME)) {
            assertTrue(copy.file().startsWith(real.toRealPath()), copy.file().toString());
        }
    }

    /** Each shape that is not a folder of this user's alone, with its own reason. */
    @Test
    void eachFolderThatIsNotOursAloneHasItsReason() throws IOException {
        Path sticky = Files.createDirectory(scratch.resolve("sticky"));
        Files.setAttribute(sticky, "unix:mode", 01777);
        Path open = Files.createDirectory(scratch.resolve("open"));
        chmod(open, "rwxrwxrwx");
        Path group = Files.createDirectory(scratch.resolve("group"));
        chmod(group, "rwxrwx---");
        Path link = Files.createSymbolicLink(scratch.resolve("link"), Files.createDirectory(scratch.resolve("target")));
        Path file = Files.writeString(scratch.resolve("file"), "");
        Path mine = Files.createDirectory(scratch.resolve("mine"));
        // A sticky folder keeps others from renaming what is in it, but they may still add to it.
        assertEquals(sticky + " is writable by other users", OwnFolders.problem(sticky));
        assertEquals(open + " is writable by other users", OwnFolders.problem(open));
        assertEquals(group + " is writable by other users", OwnFolders.problem(group));
        assertEquals(link + " is a link", OwnFolders.problem(link));
        assertEquals(file + " is not a directory", OwnFolders.problem(file));
        assertEquals(null, OwnFolders.problem(mine));
    }

    /** Skips a case that cannot switch to user nobody. */
    private static void assumeSetpriv() {
        assumeTrue("root".equals(System.getProperty("user.name")), "setpriv to another user needs root");
        assumeTrue(Files.isExecutable(Path.of("/usr/bin/setpriv")), "no /usr/bin/setpriv");
    }

    private static Boolean nobodyRunsJava;

    /**
     * User nobody can start this JDK: not so where the JDK itself sits in a folder only root may
     * enter (a Debian 11 userland unpacked into a checkout in root's home), and the cases are
     * skipped with that reason.
     */
    private static void assumeNobodyRunsJava() throws IOException, InterruptedException {
        assumeSetpriv();
        if (nobodyRunsJava == null) {
            nobodyRunsJava = asNobody("true", List.of("-version")).exitValue() == 0;
        }
        assumeTrue(nobodyRunsJava, "the user nobody cannot run " + String.join(" ", ChildJvm.java())
                + ": it sits in a folder only root may enter");
    }

    /**
     * A class path for user nobody: the jar and the probe's class, copied into the scratch folder
     * and made readable to all, whatever the folders of the checkout allow.
     */
    private String nobodysClassPath(Class<?> probe) throws IOException {
        chmod(scratch, "rwx--x--x");
        Path dir = Files.createDirectory(scratch.resolve("nobodys-class-path"));
        Path jar = Files.copy(ChildJvm.jar(), dir.resolve("kiravel-gamepad.jar"));
        Path relative = Path.of(probe.getName().replace('.', '/') + ".class");
        Path classes = dir.resolve("classes");
        Files.createDirectories(classes.resolve(relative).getParent());
        Files.copy(ChildJvm.testClasses().resolve(relative), classes.resolve(relative));
        try (Stream<Path> all = Files.walk(dir)) {
            for (Path path : (Iterable<Path>) all::iterator) {
                chmod(path, Files.isDirectory(path) ? "rwxr-xr-x" : "rw-r--r--");
            }
        }
        return classes + ":" + jar;
    }

    private static ChildJvm.Finished asNobody(String shell, List<String> javaArgs) throws IOException, InterruptedException {
        List<String> command = new ArrayList<>(List.of("/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup",
                "--clear-groups", "sh", "-c", shell + "; exec \"$0\" \"$@\""));
        command.addAll(ChildJvm.java());
        command.add("-XX:-UsePerfData");
        command.addAll(javaArgs);
        return ChildJvm.runCommand(command, Map.of(), 2);
    }

    private Path nobodysFolder(String name) throws IOException, InterruptedException {
        Path folder = Files.createDirectory(scratch.resolve(name));
        ChildJvm.Finished chown = ChildJvm.runCommand(List.of("chown", "nobody", folder.toString()), Map.of(), 1);
        assertEquals(0, chown.exitValue(), chown.output());
        return folder;
    }

    /**
     * Run as user nobody, a folder of root's is not nobody's own (root is trusted only as the
     * owner of the folders above), and one of nobody's is.
     */
    @Test
    void aFolderOfRootsIsNotAnotherUsersOwn() throws Exception {
        assumeNobodyRunsJava();
        String classPath = nobodysClassPath(FolderProbe.class);
        Path roots = Files.createDirectory(scratch.resolve("roots"));
        chmod(roots, "rwxr-xr-x");
        Path nobodys = nobodysFolder("nobodys");
        ChildJvm.Finished child = asNobody("true", List.of("-cp", classPath, FolderProbe.class.getName(),
                roots.toString(), nobodys.toString()));
        int nobody = (Integer) Files.getAttribute(nobodys, "unix:uid");
        assertEquals(roots + " belongs to user id 0, not to this user (" + nobody + ")\nnone\n", child.output());
        assertEquals(0, child.exitValue(), child.output());
    }

    /**
     * Under a umask of 0277 a folder made 0700 comes out 0500, which its owner cannot write to:
     * the loader gives its folders their mode and loads as under any other umask. (Run as
     * nobody, as root may write to any folder.)
     */
    @Test
    void aNarrowUmaskStillLoads() throws Exception {
        assumeNobodyRunsJava();
        String classPath = nobodysClassPath(OddStartProbe.class);
        Path tmp = nobodysFolder("tmp");
        Path empty = Files.createDirectory(scratch.resolve("empty"));
        ChildJvm.Finished child = asNobody("umask 277", List.of("--enable-native-access=ALL-UNNAMED",
                "-Djava.io.tmpdir=" + tmp, "-Djava.library.path=" + empty, "-cp", classPath, OddStartProbe.class.getName()));
        String kept = Pattern.quote(tmp.resolve(OwnFolders.NAME + "-user-" + Files.getAttribute(tmp, "unix:uid")).toString())
                + "/\\p{XDigit}{64}/" + Pattern.quote(FILE_NAME);
        assertTrue(Pattern.matches("loaded from " + kept + "\ninterrupted false\nvendor 1234\n", child.output()), child.output());
        assertEquals(0, child.exitValue(), child.output());
    }

    private static final Unpacking.Entry DLL = NativeLoaderTest.entryOf("natives/windows-x86_64/kiravel_gamepad.dll",
            "a DLL".getBytes(StandardCharsets.US_ASCII));

    /** Something that cannot be replaced at the copy's name: a private copy instead, not a failure. */
    @Test
    void aDirectoryAtTheCopysNameIsGoneAround() throws IOException {
        Path taken = Files.createDirectories(scratch.resolve(OwnFolders.NAME).resolve(DLL.sha256()).resolve(DLL.fileName()));
        Files.writeString(taken.resolve("inside"), "kept");
        try (Unpacking.Copy copy = Unpacking.shared(DLL, scratch, OwnFolders.NAME)) {
            assertTrue(copy.temporary(), copy.file().toString());
            assertEquals(scratch, copy.file().getParent().getParent());
            assertEquals("a DLL", Files.readString(copy.file()));
            NewCopies.remove(copy.file());
        }
        assertEquals("kept", Files.readString(taken.resolve("inside")));
    }

    /**
     * A start killed before it deleted its private copy leaves it behind; the next start that
     * makes a copy removes it when it is provably abandoned: named with the id of a process that
     * no longer runs, this user's alone, and untouched for a day. Anything else stays.
     */
    @Test
    void abandonedPrivateCopiesAreRemoved() throws IOException {
        long old = System.currentTimeMillis() - 2 * NewCopies.IN_USE;
        String gone = OwnFolders.NAME + "-999999999-123";
        Path abandoned = privateCopy(gone, old);
        Path live = privateCopy(OwnFolders.NAME + "-" + ProcessHandle.current().pid() + "-123", old);
        Path young = privateCopy(OwnFolders.NAME + "-999999998-123", System.currentTimeMillis());
        Path withMore = privateCopy(OwnFolders.NAME + "-999999997-123", old);
        Files.writeString(withMore.resolve("notes.txt"), "mine");
        Files.setLastModifiedTime(withMore, FileTime.fromMillis(old));
        Path open = privateCopy(OwnFolders.NAME + "-999999996-123", old);
        chmod(open, "rwxrwxrwx");
        try (Unpacking.Copy copy = Unpacking.shared(DLL, scratch, OwnFolders.NAME)) {
            assertFalse(copy.temporary());
        }
        assertFalse(Files.exists(abandoned), "left an abandoned copy");
        for (Path stays : List.of(live, young, open)) {
            assertTrue(Files.exists(stays.resolve(DLL.fileName())), stays.toString());
        }
        assertEquals("mine", Files.readString(withMore.resolve("notes.txt")));
    }

    /**
     * Which folder names count as a private copy of this loader's, by the process id in them:
     * only the ASCII digits it writes (Character.digit would take other scripts' digits too,
     * and a folder of the user's so named for an abandoned copy).
     */
    @ParameterizedTest(name = "{0}")
    @MethodSource("copyFolderNames")
    void aCopysProcessIdIsReadFromTheDigitsTheLoaderWrites(String name, long pid) {
        assertEquals(pid, NewCopies.pidOf(name, OwnFolders.NAME + "-"));
    }

    static Stream<Arguments> copyFolderNames() {
        String prefix = OwnFolders.NAME + "-";
        return Stream.of(
                Arguments.of(prefix + "4242-123", 4242L),
                Arguments.of(prefix + "\u0664\u0662\u0664\u0662-123", 0L), // Arabic-Indic digits
                Arguments.of(prefix + "\uff14\uff12-123", 0L), // fullwidth digits
                Arguments.of(prefix + "42x-123", 0L),
                Arguments.of(prefix + "-123", 0L),
                Arguments.of(prefix + "4242", 0L),
                Arguments.of("other-4242-123", 0L));
    }

    private Path privateCopy(String name, long modified) throws IOException {
        Path dir = Files.createDirectory(scratch.resolve(name));
        chmod(dir, "rwx------");
        Files.writeString(dir.resolve(DLL.fileName()), "a copy");
        Files.setLastModifiedTime(dir, FileTime.fromMillis(modified));
        return dir;
    }
}
