package quorvane.Kiravel.gamepad.internal.loader;

import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.net.URL;
import java.security.CodeSource;
import java.util.jar.JarFile;
import java.util.zip.ZipEntry;

/**
 * The resources of the jar these classes came from, read straight from that jar: the class
 * loader's way, through a URL, costs a cold JVM some 5 ms of class loading, and it would take
 * the first of the class path's jars that has the name. Where the classes come from elsewhere
 * (a directory, a runtime image) the class loader's resources are used.
 *
 * <p>The jar is opened once and left open, as the class loader that loaded these classes keeps
 * it open too: the JDK shares one open file between the two.
 */
final class OwnJar {
    /** The jar file these classes were loaded from, or null when they come from elsewhere. */
    private static final File JAR = locate();
    private static JarFile opened;

    private OwnJar() {
    }

    private static File locate() {
        try {
            CodeSource source = OwnJar.class.getProtectionDomain().getCodeSource();
            URL location = source == null ? null : source.getLocation();
            if (location == null || !"file".equals(location.getProtocol()) || !location.getPath().endsWith(".jar")) {
                return null;
            }
            // A path without escapes is the file's path as it is (on Linux, where a URL's path is
            // the file's); the URI's decoding, which a cold JVM interprets slowly, only for the rest.
            String path = location.getPath();
            File jar = File.separatorChar == '/' && path.indexOf('%') < 0 ? new File(path) : new File(location.toURI());
            return jar.isFile() ? jar : null;
        } catch (Exception e) {
            // A location that names no file (toURI's URISyntaxException among them): read as resources.
            return null;
        }
    }

    private static synchronized JarFile jar() throws IOException {
        if (opened == null) {
            opened = new JarFile(JAR, false);
        }
        return opened;
    }

    /**
     * The first {@code limit} bytes of the resource {@code name}, none when there is no such
     * resource; null when the jar lacks {@code required}.
     */
    static byte[] readBeside(String required, String name, int limit) throws IOException {
        if (JAR == null ? OwnJar.class.getResource("/" + required) == null : jar().getEntry(required) == null) {
            return null;
        }
        try (InputStream in = open(name)) {
            return in == null ? new byte[0] : in.readNBytes(limit);
        }
    }

    /** The resource's bytes, to be closed by the caller; null when there is none. */
    static InputStream open(String name) throws IOException {
        if (JAR == null) {
            return OwnJar.class.getResourceAsStream("/" + name);
        }
        JarFile jar = jar();
        ZipEntry entry = jar.getEntry(name);
        return entry == null ? null : jar.getInputStream(entry);
    }
}
