package quorvane.Kiravel.gamepad;

import java.nio.file.Files;
import java.nio.file.Paths;

/** Loads the bridge in a fresh JVM and prints where from, or why not. */
public final class LoaderProbe {
    private LoaderProbe() {
    }

    public static void main(String[] args) throws Exception {
        try {
            DesktopGamepads.load();
        } catch (UnsatisfiedLinkError e) {
            System.out.println("failed: " + e.getMessage());
            return;
        }
        System.out.println("loaded from " + NativeLoader.loadedFrom());
        Files.readAllLines(Paths.get("/proc/self/maps")).stream()
                .filter(line -> line.contains(NativeLoader.FILE_NAME))
                .map(line -> line.substring(line.indexOf('/')))
                .distinct()
                .forEach(file -> System.out.println("mapped " + file));
        System.out.println("start " + DesktopGamepads.start());
        DesktopGamepads.stop();
    }
}
