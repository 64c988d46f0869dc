package quorvane.Kiravel.gamepad;

import quorvane.Kiravel.gamepad.internal.loader.NativeLoader;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/**
 * A mapping of the user's own in SDL_GAMECONTROLLERCONFIG, read by SDL when the bridge starts,
 * takes over the pretend controller: its name, and which gamepad button its first joystick
 * button is.
 */
class UserMappingTest {
    /**
     * SDL's GUID of the pretend controller as 045e:028e: SDL's virtual bus 0xFF, vendor and product
     * little-endian, version 0, SDL's virtual-driver signature 'v' (0x76) and joystick type 1
     * (gamepad). SDL leaves the name's checksum out when it matches mappings.
     */
    private static final String PRETEND_GUID = "ff0000005e0400008e02000000007601";

    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', value = {
        "no mapping of the user's | | Pretend controller | a",
        "a and b swapped | ,Swapped by the user,a:b1,b:b0,x:b2,y:b3, | Swapped by the user | b",
        "a mapping for another pad | 030000005e040000ea02000000007801,Someone else's,a:b1,b:b0, | Pretend controller | a",
    })
    void aMappingInTheEnvironmentChangesWhatThePadReports(String label, String mapping, String name, String button)
            throws Exception {
        Map<String, String> environment = mapping == null ? Map.of()
                : Map.of("SDL_GAMECONTROLLERCONFIG", mapping.startsWith(",") ? PRETEND_GUID + mapping : mapping);
        String output = ChildJvm.run(List.of(ChildJvm.testClasses(), ChildJvm.jar()),
                Map.of(NativeLoader.LIBRARY_PROPERTY, ChildJvm.glibcLibrary().toString()), environment,
                UserMappingProbe.class);
        assertEquals("name " + name + "\nbutton " + button + " 1\n", output);
    }

    /**
     * The mappings page's example, as written there: it swaps a and b, renames the pad, and
     * keeps every other button and every axis where it was (a mapping drops what it does not name).
     */
    @Test
    void theDocumentedMappingKeepsEveryControl() throws Exception {
        String page = Files.readString(Path.of(System.getProperty("kiravel.test.docs"), "mappings.md"));
        Matcher example = Pattern.compile("(?m)^SDL_GAMECONTROLLERCONFIG='([^']*)' java -jar mygame.jar$").matcher(page);
        assertTrue(example.find(), "docs/mappings.md has no SDL_GAMECONTROLLERCONFIG example line");
        String output = ChildJvm.run(List.of(ChildJvm.testClasses(), ChildJvm.jar()),
                Map.of(NativeLoader.LIBRARY_PROPERTY, ChildJvm.glibcLibrary().toString()),
                Map.of("SDL_GAMECONTROLLERCONFIG", example.group(1)), MappingCoverageProbe.class);
        StringBuilder buttons = new StringBuilder("1 0");
        for (int button = 2; button < GamepadButton.COUNT; button++) {
            buttons.append(' ').append(button);
        }
        assertEquals("name Swapped by the user\nbuttons " + buttons + "\naxes 0 1 2 3 4 5\n", output);
    }
}
