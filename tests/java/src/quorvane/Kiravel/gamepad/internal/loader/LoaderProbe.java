package quorvane.Kiravel.gamepad.internal.loader;

import quorvane.Kiravel.gamepad.DesktopGamepads;

import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.List;

/** Loads the bridge in a fresh JVM and prints where from and what was refused on the way, or why not. */
public final class LoaderProbe {
    private LoaderProbe() {
    }

    public static void main(String[] args) throws Exception {
        List<String> refused;
        try {
            refused = DesktopGamepads.load();
        } catch (UnsatisfiedLinkError e) {
            System.out.println("failed: " + e.getMessage());
            return;
        }
        System.out.println("loaded from " + NativeLoader.loadedFrom());
        refused.forEach(place -> System.out.println("refused " + place));
        Files.readAllLines(Paths.get("/proc/self/maps")).stream()
                .filter(line -> line.contains("libkiravel_gamepad.so"))
                .map(line -> line.substring(line.indexOf('/')))
                .distinct()
                .forEach(file -> System.out.println("mapped " + file));
        System.out.println("start " + DesktopGamepads.start());
        DesktopGamepads.stop();
    }
}
