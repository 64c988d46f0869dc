package quorvane.Kiravel.gamepad;

import java.lang.reflect.InvocationTargetException;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Paths;

/**
 * Loads the jar's classes through two class loaders side by side, each with its own copy of the
 * host class, and asks both to load the native. Args: the jar.
 */
public final class TwoLoadersProbe {
    private static final String HOST = "quorvane.Kiravel.gamepad.DesktopGamepads";

    private TwoLoadersProbe() {
    }

    public static void main(String[] args) throws Exception {
        URL[] jar = {Paths.get(args[0]).toUri().toURL()};
        ClassLoader parent = ClassLoader.getPlatformClassLoader();
        try (URLClassLoader first = new URLClassLoader("first", jar, parent);
                URLClassLoader second = new URLClassLoader("second", jar, parent)) {
            Class<?> one = Class.forName(HOST, true, first);
            Class<?> two = Class.forName(HOST, true, second);
            System.out.println("first " + load(one));
            System.out.println("second " + load(two));
            System.out.println("first start " + one.getMethod("start").invoke(null));
            int id = (int) one.getMethod("pretendPlug", int.class, int.class).invoke(null, 0x045e, 0x028e);
            System.out.println("first plugs " + (id != 0));
            one.getMethod("stop").invoke(null);
        }
    }

    private static String load(Class<?> host) throws ReflectiveOperationException {
        try {
            host.getMethod("load").invoke(null);
            return "loaded";
        } catch (InvocationTargetException e) {
            return "refused: " + e.getCause().getMessage();
        }
    }
}
