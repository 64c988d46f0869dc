package quorvane.Kiravel.gamepad.internal.loader;

import java.io.File;
import java.io.FilterInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.net.URISyntaxException;
import java.net.URL;
import java.security.CodeSource;
import java.util.jar.JarFile;
import java.util.zip.ZipEntry;

/**
 * The resources of the jar these classes came from, read straight from that jar: the class
 * loader's way, through a URL, costs a cold JVM some 5 ms of class loading, and it would take
 * the first of the class path's jars that has the name. Where the classes come from elsewhere
 * (a directory, a runtime image) the class loader's resources are used.
 */
final class OwnJar {
    /** The jar file these classes were loaded from, or null when they come from elsewhere. */
    private static final File JAR = locate();

    private OwnJar() {
    }

    private static File locate() {
        try {
            CodeSource source = OwnJar.class.getProtectionDomain().getCodeSource();
            URL location = source == null ? null : source.getLocation();
            if (location == null || !"file".equals(location.getProtocol()) || !location.getPath().endsWith(".jar")) {
                return null;
            }
            File jar = new File(location.toURI());
            return jar.isFile() ? jar : null;
        } catch (URISyntaxException | RuntimeException e) {
            return null;
        }
    }

    /** Whether the resource, a name such as {@code natives/SHA256SUMS}, is there. */
    static boolean holds(String name) throws IOException {
        if (JAR == null) {
            return OwnJar.class.getResource("/" + name) != null;
        }
        try (JarFile jar = new JarFile(JAR, false)) {
            return jar.getEntry(name) != null;
        }
    }

    /** The resource's bytes, to be closed by the caller; null when there is none. */
    static InputStream open(String name) throws IOException {
        if (JAR == null) {
            return OwnJar.class.getResourceAsStream("/" + name);
        }
        JarFile jar = new JarFile(JAR, false);
        ZipEntry entry = jar.getEntry(name);
        if (entry == null) {
            jar.close();
            return null;
        }
        return new FilterInputStream(jar.getInputStream(entry)) {
            @Override
            public void close() throws IOException {
                try {
                    super.close();
                } finally {
                    jar.close();
                }
            }
        };
    }
}
