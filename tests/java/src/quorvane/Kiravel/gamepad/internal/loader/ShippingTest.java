package quorvane.Kiravel.gamepad.internal.loader;

import quorvane.Kiravel.gamepad.DesktopGamepads;

import quorvane.Kiravel.gamepad.ChildJvm;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.jar.JarFile;
import java.util.zip.ZipEntry;
import javax.xml.parsers.DocumentBuilderFactory;
import javax.xml.xpath.XPath;
import javax.xml.xpath.XPathFactory;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import org.w3c.dom.Document;

/** What a game needs to ship the library: the licences in every jar and the POM, and the versions. */
class ShippingTest {
    @ParameterizedTest(name = "{0}")
    @CsvSource({"kiravel-gamepad.jar", "kiravel-gamepad-sources.jar", "kiravel-gamepad-javadoc.jar"})
    void everyJarCarriesBothLicences(String jar) throws IOException {
        try (JarFile file = new JarFile(dist(jar).toFile())) {
            String ours = text(file, "META-INF/LICENSE");
            String sdl = text(file, "META-INF/LICENSE-SDL.txt");
            assertTrue(ours.startsWith("Copyright (C) 2026 The kiravel-gamepad authors\n"), ours);
            assertTrue(ours.contains("3. This notice may not be removed or altered from any source distribution."), ours);
            assertTrue(sdl.contains("Sam Lantinga"), sdl);
            assertTrue(sdl.contains("This notice may not be removed or altered from any source distribution."), sdl);
        }
    }

    /**
     * Each platform jar is the main jar without the other platforms' natives: every entry it keeps
     * has the main jar's bytes, and a directory left empty goes too.
     */
    @Test
    void eachPlatformJarIsTheMainJarWithItsOwnNativeOnly() throws IOException {
        List<String> natives = nativeEntries();
        Map<String, String> whole = contents(ChildJvm.jar());
        for (String own : natives) {
            String directory = own.substring(0, own.lastIndexOf('/') + 1);
            Map<String, String> expected = new TreeMap<>(whole);
            for (String other : natives) {
                String otherDirectory = other.substring(0, other.lastIndexOf('/') + 1);
                if (!otherDirectory.equals(directory)) {
                    expected.keySet().removeIf(name -> name.startsWith(otherDirectory));
                }
            }
            expected.keySet().removeIf(name -> name.endsWith("/")
                    && expected.keySet().stream().noneMatch(n -> n.startsWith(name) && !n.endsWith("/")));
            assertTrue(expected.containsKey(own), own);
            assertEquals(expected, contents(platformJar(own)), own);
        }
    }

    /**
     * Each platform jar, alone on a class path with no other library about, loads its native on
     * the platform it is for; anywhere else load() says that the jar lacks this JVM's native and
     * names the one it holds.
     */
    @Test
    void eachPlatformJarLoadsOnItsOwnPlatformOnly(@TempDir Path empty, @TempDir Path tmp) throws Exception {
        String running = Platform.running().nativeDirectory();
        for (String own : nativeEntries()) {
            String directory = own.substring("natives/".length(), own.lastIndexOf('/'));
            String output = ChildJvm.run(List.of(ChildJvm.testClasses(), platformJar(own)),
                    Map.of("java.library.path", empty.toString(), "java.io.tmpdir", tmp.toString()), LoaderProbe.class);
            if (directory.equals(running)) {
                // Unpacked from the jar, the only place with a native, and working.
                assertTrue(output.startsWith("loaded from " + tmp.resolve(Unpacking.folderName(false)))
                        && !output.contains("refused") && output.endsWith("start null\n"), output);
            } else {
                assertTrue(output.startsWith("failed: ") && output.contains(
                        "jar entry " + Platform.resource(running) + ": not in the jar; the jar holds " + directory + "\n"),
                        output);
            }
        }
    }

    @Test
    void thePomNamesTheLicence() throws Exception {
        Document pom = DocumentBuilderFactory.newInstance().newDocumentBuilder()
                .parse(dist("kiravel-gamepad.pom").toFile());
        XPath xpath = XPathFactory.newInstance().newXPath();
        assertEquals(List.of("1", "Zlib", "https://spdx.org/licenses/Zlib.html"), List.of(
                xpath.evaluate("count(/project/licenses/license)", pom),
                xpath.evaluate("/project/licenses/license/name", pom),
                xpath.evaluate("/project/licenses/license/url", pom)));
    }

    /** The POM's description and the module's javadoc, where a developer first reads what it runs on, name every system the jar has a native for. */
    @Test
    void theDescriptionsNameEverySystemTheJarHoldsANativeFor() throws Exception {
        Document pom = DocumentBuilderFactory.newInstance().newDocumentBuilder()
                .parse(dist("kiravel-gamepad.pom").toFile());
        String description = XPathFactory.newInstance().newXPath().evaluate("/project/description", pom);
        String moduleSummary;
        try (JarFile javadoc = new JarFile(dist("kiravel-gamepad-javadoc.jar").toFile())) {
            moduleSummary = text(javadoc, "quorvane.Kiravel.gamepad/module-summary.html");
        }
        for (String own : nativeEntries()) {
            String system = own.startsWith("natives/windows-") ? "64-bit Windows" : "Linux";
            assertTrue(description.contains(system), system + " in the POM: " + description);
            assertTrue(moduleSummary.contains(system), system + " in the module's javadoc: " + moduleSummary);
        }
    }

    @Test
    void versionsAreTheBuildsWithoutANewNative() {
        assertEquals(List.of(System.getProperty("kiravel.test.libraryVersion"), System.getProperty("kiravel.test.sdlVersion")),
                List.of(DesktopGamepads.version(), DesktopGamepads.sdlVersion()));
    }

    private static Path dist(String name) {
        return ChildJvm.jar().resolveSibling(name);
    }

    /** The jar entry of every native the build made. */
    private static List<String> nativeEntries() {
        List<String> natives = new ArrayList<>();
        for (String triple : System.getProperty("kiravel.test.natives").split(",")) {
            // <arch>/<libc>:<jar entry>=<file>
            natives.add(triple.split("=", 2)[0].split(":", 2)[1]);
        }
        assertFalse(natives.isEmpty());
        return natives;
    }

    /** The platform jar that holds a native: named after its directory, natives/linux-x86_64/glibc/ giving linux-x86_64-glibc. */
    private static Path platformJar(String nativeEntry) {
        String directory = nativeEntry.substring("natives/".length(), nativeEntry.lastIndexOf('/'));
        return dist("kiravel-gamepad-" + directory.replace('/', '-') + ".jar");
    }

    /** Every entry of a jar with its size and CRC. */
    private static Map<String, String> contents(Path jar) throws IOException {
        Map<String, String> entries = new TreeMap<>();
        try (JarFile file = new JarFile(jar.toFile())) {
            file.stream().forEach(e -> entries.put(e.getName(), e.getSize() + " B, crc " + Long.toHexString(e.getCrc())));
        }
        return entries;
    }

    private static String text(JarFile file, String name) throws IOException {
        ZipEntry entry = file.getEntry(name);
        assertNotNull(entry, name + " is missing");
        return new String(file.getInputStream(entry).readAllBytes(), StandardCharsets.UTF_8);
    }
}
