package quorvane.Kiravel.gamepad;

import quorvane.Kiravel.gamepad.internal.loader.BuildVersions;

/**
 * The versions the build wrote into the jar. Asking loads nothing: a launcher's or a bug
 * report's "which version" costs no native library (the same methods on {@link DesktopGamepads}
 * give the same, but initialise that class, which loads the native).
 */
public final class GamepadVersions {
    private GamepadVersions() {
    }

    /**
     * This library's version.
     *
     * @return the version the jar was built as, such as {@code "0.1.0"}, or {@code "unknown"}
     *     for classes not packed by the build
     */
    public static String library() {
        return BuildVersions.LIBRARY;
    }

    /**
     * The version of SDL linked into the jar's natives. Where the environment variable
     * {@code SDL3_DYNAMIC_API} names another SDL library, that one runs in its place.
     *
     * @return an SDL version such as {@code "3.2.10"}, or {@code "unknown"} for classes not
     *     packed by the build
     */
    public static String sdl() {
        return BuildVersions.SDL;
    }
}
