package quorvane.Kiravel.gamepad.internal.loader;

import java.io.IOException;
import java.io.InputStream;
import java.util.Properties;

/**
 * The versions the build wrote into the jar's versions.properties: read once, on first use,
 * without the native library.
 */
public final class BuildVersions {
    /** What a version reads as when the resource is missing or unreadable. */
    static final String UNKNOWN = "unknown";

    public static final String LIBRARY;
    public static final String SDL;

    static {
        Properties versions = new Properties();
        try (InputStream in = Unpacking.ownJarResource("quorvane/Kiravel/gamepad/versions.properties")) {
            if (in != null) {
                versions.load(in);
            }
        } catch (IOException | RuntimeException e) {
            versions.clear();
        }
        LIBRARY = versions.getProperty("library", UNKNOWN);
        SDL = versions.getProperty("sdl", UNKNOWN);
    }

    private BuildVersions() {
    }
}
