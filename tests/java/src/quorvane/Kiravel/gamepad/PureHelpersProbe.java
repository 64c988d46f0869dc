package quorvane.Kiravel.gamepad;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * Uses the record helpers, the versions, a records-only GamepadState with its views and the menu helpers, and
 * says whether the native library is mapped into this process; then calls DesktopGamepads'
 * vendorOf, which initialises that class, and says it again. The library property names a
 * loadable native, so a helper that reached for it would map it.
 */
public final class PureHelpersProbe {
    private PureHelpersProbe() {
    }

    public static void main(String[] args) throws IOException {
        int word = 0x045e028e;
        GamepadState pads = new GamepadState();
        MenuNavigation menu = new MenuNavigation(pads, PadStick.LEFT, 3, 2);
        ButtonRepeat repeat = new ButtonRepeat(pads, PadButton.SOUTH, 3, 2);
        pads.update(new int[] {1, 5, word, GamepadType.XBOX360}, 1);
        pads.update(new int[] {3, 5, GamepadButton.DPAD_UP, 1, 3, 5, GamepadButton.SOUTH, 1}, 2);
        menu.update(1);
        repeat.update(1);
        System.out.printf("%04x:%04x, slot 0 %04x:%04x, step %s, fired %b, pressed in slot %d, versions %s %s: native %s%n",
                GamepadRecords.vendorOf(word), GamepadRecords.productOf(word), pads.slot(0).vendor(), pads.slot(0).product(),
                menu.step(0), repeat.fired(0), AnyPad.pressed(pads, PadButton.SOUTH), GamepadVersions.library(),
                GamepadVersions.sdl(), mapped());
        System.out.printf("DesktopGamepads.vendorOf %04x: native %s%n", DesktopGamepads.vendorOf(word), mapped());
    }

    private static String mapped() throws IOException {
        return Files.readString(Path.of("/proc/self/maps")).contains("libkiravel_gamepad") ? "mapped" : "not mapped";
    }
}
