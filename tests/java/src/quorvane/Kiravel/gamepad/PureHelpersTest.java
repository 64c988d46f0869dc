package quorvane.Kiravel.gamepad;

import quorvane.Kiravel.gamepad.internal.loader.NativeLoader;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.io.IOException;
import java.util.List;
import java.util.Map;
import org.junit.jupiter.api.Test;

/** What a records-only test of game logic uses leaves the native library alone. */
class PureHelpersTest {
    @Test
    void recordHelpersStatesAndMenusDoNotLoadTheNative() throws IOException, InterruptedException {
        String output = ChildJvm.run(List.of(ChildJvm.testClasses(), ChildJvm.plainClasses()),
                Map.of(NativeLoader.LIBRARY_PROPERTY, ChildJvm.glibcLibrary().toString()), PureHelpersProbe.class);
        assertEquals("045e:028e, slot 0 045e:028e, step UP, fired true, pressed in slot 0, versions "
                + System.getProperty("kiravel.test.libraryVersion") + " " + System.getProperty("kiravel.test.sdlVersion")
                + ": native not mapped\n"
                + "DesktopGamepads.vendorOf 045e: native mapped\n", output);
    }
}
