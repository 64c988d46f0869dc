/**
 * Game-controller input for desktop Java on Linux and 64-bit Windows through SDL 3's gamepad support: the
 * {@link quorvane.Kiravel.gamepad.DesktopGamepads} bridge, the {@link quorvane.Kiravel.gamepad.GamepadState}
 * that keeps what its records say, and names for the numbers in them. The jar's monitor program and
 * the machinery behind the API (the native's loader, the Linux probes of the diagnosis) live in
 * packages of their own that this module does not export.
 *
 * <p>The monitor's window draws with Swing, which the module reads only when something else
 * brings {@code java.desktop} in ({@code java -jar}, or {@code --add-modules java.desktop}): a
 * game's runtime image made from this module alone does not carry it.
 */
module quorvane.Kiravel.gamepad {
    requires static java.desktop;

    exports quorvane.Kiravel.gamepad;
}
