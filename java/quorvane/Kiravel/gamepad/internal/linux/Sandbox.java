package quorvane.Kiravel.gamepad.internal.linux;

import static quorvane.Kiravel.gamepad.internal.linux.SmallFiles.field;
import static quorvane.Kiravel.gamepad.internal.linux.SmallFiles.read;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Map;

/** The sandbox or container this process runs in, and what grants it the controllers there. */
public record Sandbox(String inside, String grant) {
    public static Sandbox detect(Path root, Map<String, String> environment) {
        String flatpakInfo = read(root.resolve(".flatpak-info"));
        if (flatpakInfo != null) {
            String app = field(flatpakInfo, "name=");
            String id = app == null || app.isEmpty() ? "APP" : app;
            return new Sandbox("as the Flatpak " + (app == null ? "app" : app),
                    "Flatpak gives an app /dev/input only with --device=input (Flatpak 1.15.6 or later) or"
                            + " --device=all, for example flatpak override --user --device=all " + id);
        }
        String snapDir = environment.get("SNAP");
        String snap = environment.get("SNAP_NAME");
        if (snap == null || snap.isEmpty()) {
            snap = snapNameOf(snapDir);
        }
        if (snap != null || snapDir != null) {
            String id = snap == null ? "SNAP" : snap;
            return new Sandbox(snap == null ? "as a Snap" : "as the Snap " + snap, "a Snap reaches controllers only"
                    + " through its joystick interface, which must be connected (snap connect " + id + ":joystick),"
                    + " and this check cannot see whether it is");
        }
        String manager = read(root.resolve("run/host/container-manager"));
        String engine = manager != null && !manager.trim().isEmpty() ? manager.trim()
                : Files.exists(root.resolve(".dockerenv")) ? "docker"
                : Files.exists(root.resolve("run/.containerenv")) ? "podman"
                : containerFromInit(root);
        if (engine == null) {
            return null;
        }
        return new Sandbox("in a container (" + engine + ")", "a container sees the host's controllers only"
                + " when started with them, for example docker or podman run --device=/dev/input, or"
                + " systemd-nspawn --bind=/dev/input, with read access for the container's user");
    }

    /** The name in a $SNAP of /snap/NAME/REVISION, or null. */
    private static String snapNameOf(String snapDir) {
        if (snapDir == null || !snapDir.startsWith("/snap/")) {
            return null;
        }
        String[] parts = snapDir.substring("/snap/".length()).split("/");
        return parts.length >= 2 && !parts[0].isEmpty() ? parts[0] : null;
    }

    /** container= in init's environment (readable only by root), or a container manager's cgroup path. */
    private static String containerFromInit(Path root) {
        String environ = read(root.resolve("proc/1/environ"));
        if (environ != null) {
            for (String entry : environ.split("\0")) {
                if (entry.startsWith("container=") && entry.length() > "container=".length()) {
                    return entry.substring("container=".length());
                }
            }
        }
        String cgroup = read(root.resolve("proc/self/cgroup"));
        if (cgroup != null) {
            for (String hint : new String[] {"docker", "libpod", "kubepods", "lxc", "containerd"}) {
                if (cgroup.contains(hint)) {
                    return hint;
                }
            }
        }
        return null;
    }
}
