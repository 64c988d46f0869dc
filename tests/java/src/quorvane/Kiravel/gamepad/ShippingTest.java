package quorvane.Kiravel.gamepad;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.List;
import java.util.jar.JarFile;
import java.util.zip.ZipEntry;
import javax.xml.parsers.DocumentBuilderFactory;
import javax.xml.xpath.XPath;
import javax.xml.xpath.XPathFactory;
import org.junit.jupiter.api.Test;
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

    @Test
    void versionsAreTheBuildsWithoutANewNative() {
        assertEquals(List.of(System.getProperty("kiravel.test.libraryVersion"), System.getProperty("kiravel.test.sdlVersion")),
                List.of(DesktopGamepads.version(), DesktopGamepads.sdlVersion()));
    }

    private static Path dist(String name) {
        return ChildJvm.jar().resolveSibling(name);
    }

    private static String text(JarFile file, String name) throws IOException {
        ZipEntry entry = file.getEntry(name);
        assertNotNull(entry, name + " is missing");
        return new String(file.getInputStream(entry).readAllBytes(), StandardCharsets.UTF_8);
    }
}
