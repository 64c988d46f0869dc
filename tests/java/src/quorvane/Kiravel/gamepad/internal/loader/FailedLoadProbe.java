package quorvane.Kiravel.gamepad.internal.loader;

import quorvane.Kiravel.gamepad.DesktopGamepads;

import java.lang.reflect.InvocationTargetException;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.util.HashMap;
import java.util.Map;

/**
 * Each case in a class loader of its own over the jar, with its own system properties: the host
 * class fails to load the native, and this prints what still works, what load() says on a first
 * and a second call, what a native method throws, and whether the failed loader gave up its
 * claim on the library. Between the two calls a case may have a
 * loadable library copied to where its library property points, so that a second attempt would
 * succeed. One line a case.
 *
 * <p>Args: the jar, then one argument a case: its name, then {@code key=value} system
 * properties, separated by {@code |}; the key {@code replaceWith} names the loadable library.
 */
public final class FailedLoadProbe {
    private static final String HOST = "quorvane.Kiravel.gamepad.DesktopGamepads";

    private FailedLoadProbe() {
    }

    public static void main(String[] args) throws Exception {
        URL[] jar = {Paths.get(args[0]).toUri().toURL()};
        for (int i = 1; i < args.length; i++) {
            String[] fields = args[i].split("\\|");
            Map<String, String> properties = new HashMap<>();
            for (int f = 1; f < fields.length; f++) {
                String[] pair = fields[f].split("=", 2);
                properties.put(pair[0], pair[1]);
            }
            String replaceWith = properties.remove("replaceWith");
            Map<String, String> saved = new HashMap<>();
            properties.forEach((key, value) -> saved.put(key, System.setProperty(key, value)));
            try (URLClassLoader loader = new URLClassLoader(fields[0], jar, ClassLoader.getPlatformClassLoader())) {
                System.out.println(fields[0] + ": " + probe(Class.forName(HOST, true, loader), replaceWith));
            } finally {
                saved.forEach((key, value) -> {
                    if (value == null) {
                        System.clearProperty(key);
                    } else {
                        System.setProperty(key, value);
                    }
                });
            }
        }
    }

    private static String probe(Class<?> host, String replaceWith) throws Exception {
        int vendor = (int) host.getMethod("vendorOf", int.class).invoke(null, 0x045e028e);
        int product = (int) host.getMethod("productOf", int.class).invoke(null, 0x045e028e);
        String first = loadError(host);
        if (replaceWith != null) {
            Files.copy(Paths.get(replaceWith), Path.of(System.getProperty(NativeLoader.LIBRARY_PROPERTY)),
                    StandardCopyOption.REPLACE_EXISTING);
        }
        String second = loadError(host);
        String start;
        try {
            host.getMethod("start").invoke(null);
            start = "start worked";
        } catch (InvocationTargetException e) {
            start = "start throws " + e.getCause().getClass().getSimpleName();
        }
        boolean released = System.getProperty(NativeLoader.OWNER_PROPERTY) == null;
        return "vendor " + Integer.toHexString(vendor) + " product " + Integer.toHexString(product)
                + "; same reason " + first.equals(second) + "; " + start + "; claim given up " + released
                + "; reason " + first.replace("\n", " / ");
    }

    private static String loadError(Class<?> host) throws ReflectiveOperationException {
        try {
            host.getMethod("load").invoke(null);
            return "loaded";
        } catch (InvocationTargetException e) {
            return e.getCause().getClass().getSimpleName() + ": " + e.getCause().getMessage();
        }
    }
}
