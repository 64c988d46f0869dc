package quorvane.Kiravel.gamepad.internal.loader;

import quorvane.Kiravel.gamepad.DesktopGamepads;

import java.lang.reflect.InvocationTargetException;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Files;
import java.nio.file.Paths;

/**
 * Loads the jar's classes through two class loaders side by side, each with its own copy of the
 * host class, and asks both to load the native; the one that loaded then starts the bridge and
 * plugs a pretend controller. Args: the jar, and optionally a loadable library and where to copy
 * it after the first loader's attempt (so that the first fails and the second could succeed).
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
            String firstLoad = load(one);
            System.out.println("first " + firstLoad);
            if (args.length == 3) {
                Files.copy(Paths.get(args[1]), Paths.get(args[2]));
            }
            Class<?> two = Class.forName(HOST, true, second);
            System.out.println("second " + load(two));
            Class<?> loaded = firstLoad.equals("loaded") ? one : two;
            String name = loaded == one ? "first" : "second";
            System.out.println(name + " start " + loaded.getMethod("start").invoke(null));
            int id = (int) loaded.getMethod("pretendPlug", int.class, int.class).invoke(null, 0x045e, 0x028e);
            System.out.println(name + " plugs " + (id != 0));
            loaded.getMethod("stop").invoke(null);
        }
    }

    private static String load(Class<?> host) throws ReflectiveOperationException {
        try {
            host.getMethod("load").invoke(null);
            return "loaded";
        } catch (InvocationTargetException e) {
            return "refused: " + e.getCause().getMessage().replace("\n", " / ");
        }
    }
}
