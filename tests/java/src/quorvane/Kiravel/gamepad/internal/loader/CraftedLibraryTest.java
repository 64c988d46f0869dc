package quorvane.Kiravel.gamepad.internal.loader;

import quorvane.Kiravel.gamepad.ChildJvm;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Path;
import java.util.concurrent.TimeUnit;
import java.util.regex.Pattern;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * Files shaped to make the header checker work without end, each judged with its reason (a pattern) and in
 * a small fixed memory. The timeout only keeps a checker that does loop forever from hanging
 * the suite; a sound one takes milliseconds.
 */
class CraftedLibraryTest {
    private static final Platform LINUX = Platform.running();
    private static final Platform WINDOWS = new Platform("Windows 11", "amd64", null);
    private static final String NONE = Pattern.quote("a shared library, but not this one: it exports none of the eight entry points");

    @TempDir
    static Path scratch;

    interface Craft {
        Path make(Path to) throws IOException;
    }

    static Stream<Arguments> craftedFiles() {
        Path library = ChildJvm.glibcLibrary();
        int many = 2_000_000;
        return Stream.of(
                Arguments.of("65,535 section headers, each the dynamic section's", LINUX,
                        (Craft) to -> CraftedFiles.manySectionHeaders(library, to), NONE),
                Arguments.of("as many symbols as are read, all named by one name of 60 MiB", LINUX,
                        (Craft) to -> CraftedFiles.hugeSymbolTable(library, to, LibraryFile.MAX_SYMBOLS), NONE),
                Arguments.of("a 64 MiB file of symbols", LINUX, (Craft) to -> CraftedFiles.hugeSymbolTable(library, to, -1),
                        "a shared library with [0-9]{7} dynamic symbols, far more than this one has: not this library"),
                Arguments.of("as many export names as are read, all one name of 60 MiB", WINDOWS,
                        (Craft) to -> CraftedFiles.hugeExportTable(to, 60 << 20, LibraryFile.MAX_EXPORT_NAMES), NONE),
                Arguments.of("a 60 MiB DLL of export names", WINDOWS, (Craft) to -> CraftedFiles.hugeExportTable(to, 60 << 20, many),
                        "a shared library with " + many + " export names, far more than this one has: not this library"));
    }

    /**
     * The dynamic section is read no further than its cap: a C library named by the entry just
     * past it is never seen (the file is judged as the bridge it otherwise is), while the same
     * name as the cap's last entry is.
     */
    @Test
    void neededEntriesPastTheCapAreNotRead() throws IOException {
        String musl = "ld-musl-x86_64.so.1";
        Path within = CraftedFiles.neededAfter(ChildJvm.glibcLibrary(), scratch.resolve("within"),
                LibraryFile.MAX_DYNAMIC_ENTRIES - 1, musl);
        assertEquals("built for musl, but this JVM runs on glibc: use the glibc build", LibraryFile.problem(within, LINUX));
        Path past = CraftedFiles.neededAfter(ChildJvm.glibcLibrary(), scratch.resolve("past"),
                LibraryFile.MAX_DYNAMIC_ENTRIES, musl);
        assertNull(LibraryFile.problem(past, LINUX));
    }

    /**
     * The file is read through windows: each entry point's name, and the "Java_" it starts with,
     * read across a window's edge, is read whole (the bridge is judged the bridge), and the
     * name's last byte, past the edge, is read as it is (changed, that name is missing).
     */
    @Test
    void namesAcrossAWindowsEdgeAreReadWhole() throws IOException {
        Path library = ChildJvm.glibcLibrary();
        for (String entry : LibraryFile.ENTRY_POINTS) {
            Path whole = CraftedFiles.nameAcrossAnEdge(library, scratch.resolve("whole"), entry, LibraryFile.WINDOW, 3, -1);
            assertNull(LibraryFile.problem(whole, LINUX), entry);
            Path changed = CraftedFiles.nameAcrossAnEdge(library, scratch.resolve("changed"), entry, LibraryFile.WINDOW, 3, entry.length() - 1);
            assertEquals("a shared library that lacks the entry points " + entry + ": an older or damaged build",
                    LibraryFile.problem(changed, LINUX));
        }
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("craftedFiles")
    @Timeout(value = 60, unit = TimeUnit.SECONDS)
    void eachCraftedFileIsJudgedWithItsReason(String label, Platform target, Craft craft, String reason)
            throws IOException {
        Path file = craft.make(scratch.resolve("crafted"));
        String problem = LibraryFile.problem(file, target);
        assertTrue(problem != null && problem.matches(reason), problem);
    }
}
