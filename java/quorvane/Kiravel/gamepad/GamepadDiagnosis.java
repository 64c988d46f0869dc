package quorvane.Kiravel.gamepad;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Objects;

/**
 * Says why a controller does not show up, from what Linux shows about input devices: sysfs under
 * {@code /sys/class/input}, the device nodes under {@code /dev/input}, and {@code /proc}.
 *
 * <p>SDL skips a device it cannot open without a word, and a controller that a sandbox or a
 * permission hides never arrives as a record. Call {@link #run()} when a game has seen no
 * controller for a while (a few seconds after {@link DesktopGamepads#start()}), or from a settings
 * screen, and show the findings' {@link Finding#text() text} to the player. It needs no native
 * library, opens no device (it reads the nodes' owner, group and mode, and asks the kernel
 * whether this process may read them), and each call reads those files once; between calls it
 * holds nothing. It is not meant for every frame: a call reads about ten small files per input
 * device (about half a millisecond for twenty devices).
 *
 * <p>A device counts as controller-shaped the way SDL's Linux driver classifies joysticks: it has
 * absolute X and Y axes and a joystick or gamepad button ({@code BTN_TRIGGER}, {@code BTN_A},
 * {@code BTN_1}) or one more stick, throttle, rudder, wheel, gas or brake axis, and the kernel
 * does not mark it as an accelerometer, pointing stick or touchpad. Of those, SDL's gamepad API
 * reports the ones with the kernel's gamepad buttons ({@code BTN_GAMEPAD}, for which SDL makes a
 * mapping itself) and the ones its controller database or {@code SDL_GAMECONTROLLERCONFIG} maps;
 * a controller-shaped device without gamepad buttons is taken for a joystick, wheel or flight
 * stick, unless the environment's mapping names it.
 */
public final class GamepadDiagnosis {
    /** What a finding is about. {@link #isProblem()} tells problems from notes. */
    public enum Kind {
        /** A controller-shaped device whose event node this process cannot read: SDL skips it. */
        UNREADABLE_NODE(true),
        /** The kernel lists controller-shaped devices whose nodes are missing here, or there is no {@code /dev/input}. */
        MISSING_NODE(true),
        /** A controller-shaped device that SDL's gamepad API does not report: a joystick, wheel or flight stick. */
        NOT_A_GAMEPAD(true),
        /** No controller-shaped input device exists at all: the cause is the cable, the pairing or the power. */
        NO_CONTROLLER(true),
        /** The diagnosis cannot look on this system (not Linux, or sysfs hidden) and says so instead of guessing. */
        CANNOT_LOOK(true),
        /** A note: this process runs in a sandbox or container, and what grants it the controllers there. */
        SANDBOX(false),
        /** A note: Steam's virtual gamepads beside real ones, and what they mean for duplicates. */
        STEAM_VIRTUAL_PAD(false),
        /** No problem found: every controller-shaped device looks readable as a gamepad. */
        NOTHING_WRONG(false);

        private final boolean problem;

        Kind(boolean problem) {
            this.problem = problem;
        }

        /**
         * Whether findings of this kind keep a controller from showing up; the others are notes.
         *
         * @return true for a problem, false for a note or for {@link #NOTHING_WRONG}
         */
        public boolean isProblem() {
            return problem;
        }
    }

    /**
     * One thing the diagnosis found.
     *
     * @param kind what it is about, for a program to test
     * @param text one plain sentence a person can act on
     */
    public record Finding(Kind kind, String text) {
        /**
         * A finding.
         *
         * @param kind what it is about
         * @param text its sentence
         */
        public Finding {
            Objects.requireNonNull(kind, "kind");
            Objects.requireNonNull(text, "text");
        }
    }

    /** Where the diagnosis looks: the file system's root, the environment, and the system's names. */
    record Host(Path root, Map<String, String> environment, String osName, String osArch, boolean askKernel) {
    }

    /** Steam's virtual gamepad, SDL's USB_VENDOR_VALVE and USB_PRODUCT_STEAM_VIRTUAL_GAMEPAD. */
    static final int STEAM_VENDOR = 0x28de;
    static final int STEAM_VIRTUAL_PRODUCT = 0x11ff;
    private static final String ALLOW_STEAM_VIRTUAL = "SDL_GAMECONTROLLER_ALLOW_STEAM_VIRTUAL_GAMEPAD";
    private static final String IGNORE_DEVICES = "SDL_GAMECONTROLLER_IGNORE_DEVICES";
    private static final String USER_MAPPINGS = "SDL_GAMECONTROLLERCONFIG";

    // Event types, key and axis codes and input properties of linux/input-event-codes.h.
    static final int EV_KEY = 0x01;
    static final int EV_ABS = 0x03;
    static final int BTN_1 = 0x101;
    static final int BTN_TRIGGER = 0x120;
    static final int BTN_GAMEPAD = 0x130;
    static final int ABS_X = 0x00;
    static final int ABS_Y = 0x01;
    static final int ABS_RX = 0x03;
    static final int ABS_RY = 0x04;
    static final int ABS_RZ = 0x05;
    static final int ABS_THROTTLE = 0x06;
    static final int ABS_RUDDER = 0x07;
    static final int ABS_WHEEL = 0x08;
    static final int ABS_GAS = 0x09;
    static final int ABS_BRAKE = 0x0a;
    static final int INPUT_PROP_POINTING_STICK = 0x05;
    static final int INPUT_PROP_BUTTONPAD = 0x02;
    static final int INPUT_PROP_SEMI_MT = 0x03;
    static final int INPUT_PROP_TOPBUTTONPAD = 0x04;
    static final int INPUT_PROP_ACCELEROMETER = 0x06;
    /** The capabilities in /proc/self/status's CapEff that let a process read any file. */
    private static final long CAP_DAC_OVERRIDE = 1L << 1;
    private static final long CAP_DAC_READ_SEARCH = 1L << 2;

    private GamepadDiagnosis() {
    }

    /**
     * Looks at this system's input devices and says what keeps controllers from showing up.
     *
     * <p>The list is never empty. It holds a {@link Kind#NOTHING_WRONG} finding exactly when no
     * finding {@link Kind#isProblem() is a problem}; notes may stand beside it. On Windows, macOS
     * and wherever it cannot look, it holds a {@link Kind#CANNOT_LOOK} finding.
     *
     * @return the findings, an immutable list, problems first in the order found
     */
    public static List<Finding> run() {
        return diagnose(new Host(Path.of("/"), System.getenv(), System.getProperty("os.name", ""),
                System.getProperty("os.arch", ""), true));
    }

    /** The diagnosis over {@code host}: a fixture tree in the tests, the running system otherwise. */
    static List<Finding> diagnose(Host host) {
        List<Finding> findings = new ArrayList<>();
        if (!host.osName().startsWith("Linux")) {
            findings.add(new Finding(Kind.CANNOT_LOOK, notLinux(host.osName())));
            return List.copyOf(findings);
        }
        Identity me = Identity.of(host.root());
        Sandbox sandbox = Sandbox.detect(host);
        Path classInput = host.root().resolve("sys/class/input");
        List<InputDevice> devices = InputDevice.all(classInput, host.osArch().contains("64") ? 64 : 32);
        if (devices == null) {
            findings.add(new Finding(Kind.CANNOT_LOOK, "/sys/class/input cannot be read here, so this cannot tell which"
                    + " input devices the kernel has" + (sandbox == null ? "" : " (" + sandbox.inside() + ")") + "."));
            return List.copyOf(findings);
        }
        Path devInput = host.root().resolve("dev/input");
        boolean devInputExists = Files.isDirectory(devInput);
        List<InputDevice> controllers = new ArrayList<>();
        List<InputDevice> steamPads = new ArrayList<>();
        for (InputDevice device : devices) {
            if (device.controllerShaped()) {
                (device.steamVirtual() ? steamPads : controllers).add(device);
            }
        }
        List<InputDevice> allControllers = new ArrayList<>(controllers);
        allControllers.addAll(steamPads);
        boolean missingReported = false;
        if (!devInputExists && !allControllers.isEmpty()) {
            findings.add(new Finding(Kind.MISSING_NODE, "The kernel lists " + count(allControllers.size(), "controller")
                    + " (" + names(allControllers) + ") but there is no /dev/input here, so no program can open "
                    + (allControllers.size() == 1 ? "it" : "them") + ": " + grant(sandbox) + "."));
            missingReported = true;
        }
        for (InputDevice device : devInputExists ? allControllers : List.<InputDevice>of()) {
            Path node = host.root().resolve("dev").resolve(device.nodeName());
            if (!Files.exists(node)) {
                findings.add(new Finding(Kind.MISSING_NODE, device.describe() + " has no device node "
                        + "/dev/" + device.nodeName() + " here, so no program can open it: " + grant(sandbox) + "."));
                missingReported = true;
            } else if (!device.steamVirtual()) {
                NodeAccess access = NodeAccess.of(node, me, host.askKernel());
                if (!access.readable()) {
                    boolean hidrawReadable = device.hidrawNode() != null && NodeAccess.of(host.root().resolve("dev")
                            .resolve(device.hidrawNode()), me, host.askKernel()).readable();
                    findings.add(new Finding(Kind.UNREADABLE_NODE, unreadable(device, access, me, hidrawReadable)));
                }
            }
        }
        for (InputDevice device : controllers) {
            if (!device.gamepad() && !mappedByUser(device, host.environment())) {
                findings.add(new Finding(Kind.NOT_A_GAMEPAD, notAGamepad(device)));
            }
        }
        if (controllers.isEmpty() && sandbox != null && !devInputExists) {
            findings.add(new Finding(Kind.NO_CONTROLLER, "No input device shaped like a game controller is visible here"
                    + " (the kernel shows " + count(devices.size(), "input device") + " and there is no /dev/input),"
                    + " which a sandbox may cause: " + grant(sandbox) + "."));
            missingReported = true;
        } else if (controllers.isEmpty()) {
            findings.add(new Finding(Kind.NO_CONTROLLER, noController(devices.size(), steamPads)));
        } else if (!steamPads.isEmpty()) {
            findings.add(new Finding(Kind.STEAM_VIRTUAL_PAD, steamNote(steamPads, controllers, host.environment())));
        }
        if (sandbox != null && !missingReported) {
            findings.add(new Finding(Kind.SANDBOX, "This program runs " + sandbox.inside() + ", where controllers "
                    + "are reachable only when it is allowed: " + sandbox.grant() + "."));
        }
        addNothingWrongUnlessProblem(findings, controllers);
        return List.copyOf(findings);
    }

    private static void addNothingWrongUnlessProblem(List<Finding> findings, List<InputDevice> controllers) {
        for (Finding finding : findings) {
            if (finding.kind().isProblem()) {
                return;
            }
        }
        findings.add(new Finding(Kind.NOTHING_WRONG, "Nothing wrong found: " + names(controllers) + (controllers.size() == 1 ? " looks" : " look")
                        + " readable as " + (controllers.size() == 1 ? "a gamepad" : "gamepads") + " here."));
    }

    private static String notLinux(String osName) {
        if (osName.startsWith("Windows")) {
            return "On Windows this diagnosis cannot look at the controllers (it reads Linux's /sys and /dev), and Windows"
                    + " needs no permission for them: if a pad does not show up, check that Windows lists it under"
                    + " Settings, Bluetooth & devices, or in the Game Controllers panel (joy.cpl).";
        }
        return "On " + (osName.isEmpty() ? "this system" : osName) + " this diagnosis cannot look at the controllers:"
                + " it reads only what Linux shows in /sys and /dev.";
    }

    private static String unreadable(InputDevice device, NodeAccess access, Identity me, boolean hidrawReadable) {
        StringBuilder text = new StringBuilder(device.describe()).append(" is connected, but this process (")
                .append(me.user()).append(") cannot read its node /dev/").append(device.nodeName());
        if (access.known()) {
            text.append(", owned by ").append(access.owner()).append(" and group ").append(access.group())
                    .append(" with mode ").append(access.modeText()).append(", and ").append(me.user())
                    .append(me.inGroup(access.gid()) ? " is" : " is not").append(" in group ").append(access.group());
        }
        text.append(hidrawReadable ? ", so SDL can reach it only through its readable /dev/" + device.hidrawNode()
                + ", if SDL's HIDAPI drivers know this model (PlayStation, Switch, Xbox and Steam pads)"
                : ", so SDL skips it");
        text.append(": the usual fix on desktop systems is a udev rule that gives the logged-in user"
                + " access, such as a file /etc/udev/rules.d/70-gamepad.rules holding SUBSYSTEM==\"input\", "
                + "ENV{ID_INPUT_JOYSTICK}==\"1\", TAG+=\"uaccess\", after which the pad is plugged in again");
        boolean groupWouldDo = access.known() && !access.group().equals("root") && (access.mode() & 040) != 0 && !me.inGroup(access.gid());
        if (groupWouldDo) {
            text.append("; the other way is to join group ").append(access.group()).append(" (sudo usermod -aG ")
                    .append(access.group()).append(' ').append(me.user()).append("), which takes effect at the next login");
        } else {
            text.append("; the other way is a rule that gives the node to group input (GROUP=\"input\", MODE=\"0660\")"
                    + " and joining that group (sudo usermod -aG input ").append(me.user())
                    .append("), which takes effect at the next login");
        }
        return text.append('.').toString();
    }

    private static String notAGamepad(InputDevice device) {
        String shape = device.has(EV_ABS, ABS_WHEEL) || device.has(EV_ABS, ABS_GAS) || device.has(EV_ABS, ABS_BRAKE)
                ? "a wheel"
                : device.has(EV_KEY, BTN_TRIGGER) || device.has(EV_ABS, ABS_THROTTLE) || device.has(EV_ABS, ABS_RUDDER)
                        ? "a joystick or flight stick" : "a joystick";
        return device.describe() + " is " + shape + " rather than a gamepad (it has no gamepad buttons), and SDL's"
                + " gamepad API reports it only if SDL's controller database knows it or a mapping of yours in "
                + USER_MAPPINGS + " makes it one.";
    }

    private static String noController(int inputDevices, List<InputDevice> steamPads) {
        if (!steamPads.isEmpty()) {
            return "The only controller-shaped device is Steam's virtual gamepad (" + names(steamPads) + "), which"
                    + " SDL skips outside Steam and which needs a real pad behind it: check the real pad's cable,"
                    + " pairing or power, or start the game from Steam.";
        }
        return "No input device shaped like a game controller is connected (the kernel lists "
                + count(inputDevices, "input device") + ", none with a controller's sticks and buttons), so the"
                + " cause is not this program: check the cable, the Bluetooth pairing or the pad's power.";
    }

    private static String steamNote(List<InputDevice> steamPads, List<InputDevice> controllers, Map<String, String> env) {
        String intro = count(steamPads.size(), "Steam virtual gamepad") + " (" + names(steamPads) + ") stand"
                + (steamPads.size() == 1 ? "s" : "") + " beside " + names(controllers) + ": Steam makes one for each"
                + " pad that Steam Input drives";
        if (!sdlBoolean(env.get(ALLOW_STEAM_VIRTUAL))) {
            return intro + ", and SDL skips them unless " + ALLOW_STEAM_VIRTUAL + " is set (Steam sets it, with "
                    + IGNORE_DEVICES + " naming the real pads, for the games it starts), so each pad shows up once.";
        }
        List<InputDevice> twice = new ArrayList<>();
        String ignored = env.getOrDefault(IGNORE_DEVICES, "").toLowerCase(Locale.ROOT);
        for (InputDevice device : controllers) {
            if (!ignored.contains(String.format("0x%04x/0x%04x", device.vendor(), device.product()))) {
                twice.add(device);
            }
        }
        if (twice.isEmpty()) {
            return intro + ", and with " + ALLOW_STEAM_VIRTUAL + " set and " + IGNORE_DEVICES
                    + " naming every real pad, SDL reports each pad once, through Steam.";
        }
        return intro + ", and with " + ALLOW_STEAM_VIRTUAL + " set SDL reports the virtual ones too, while "
                + IGNORE_DEVICES + " does not name " + names(twice) + ", so a pad may show up twice: once itself"
                + " and once through Steam (start the game from Steam, or list the real pads there as 0xVVVV/0xPPPP).";
    }

    /** SDL_GetStringBoolean's reading of a variable: unset or empty is false, "0" and "false" are false. */
    private static boolean sdlBoolean(String value) {
        return value != null && !value.isEmpty() && !value.equals("0") && !value.equalsIgnoreCase("false");
    }

    /**
     * Whether a line of SDL_GAMECONTROLLERCONFIG names this device: SDL matches a mapping's GUID by
     * bus, vendor and product, without the name's checksum and the version if it must.
     */
    private static boolean mappedByUser(InputDevice device, Map<String, String> env) {
        String mappings = env.get(USER_MAPPINGS);
        if (mappings == null) {
            return false;
        }
        String bus = littleEndian(device.bus());
        String ids = littleEndian(device.vendor()) + "0000" + littleEndian(device.product()) + "0000";
        for (String line : mappings.split("\n")) {
            String guid = line.trim().toLowerCase(Locale.ROOT);
            if (guid.length() >= 32 && guid.startsWith(bus) && guid.startsWith(ids, 8)) {
                return true;
            }
        }
        return false;
    }

    private static String littleEndian(int word) {
        return String.format("%02x%02x", word & 0xff, (word >> 8) & 0xff);
    }

    private static String grant(Sandbox sandbox) {
        return sandbox == null
                ? "this looks like a sandbox or container this check does not recognise, which must be given the"
                        + " host's /dev/input"
                : "this program runs " + sandbox.inside() + ", and " + sandbox.grant();
    }

    private static String count(int n, String what) {
        return n + " " + what + (n == 1 ? "" : "s");
    }

    private static String names(List<InputDevice> devices) {
        List<String> named = new ArrayList<>();
        for (InputDevice device : devices) {
            named.add(device.describe());
        }
        if (named.size() <= 1) {
            return String.join("", named);
        }
        return String.join(", ", named.subList(0, named.size() - 1)) + " and " + named.get(named.size() - 1);
    }

    /** The whole of a small text file, or null when it cannot be read. */
    static String read(Path file) {
        try {
            return new String(Files.readAllBytes(file), StandardCharsets.UTF_8);
        } catch (IOException | SecurityException e) {
            return null;
        }
    }

    /** The value of {@code key=} on a line of {@code text}, or null. */
    static String field(String text, String key) {
        if (text == null) {
            return null;
        }
        for (String line : text.split("\n")) {
            if (line.startsWith(key)) {
                return line.substring(key.length()).trim();
            }
        }
        return null;
    }

    /**
     * This process's user and groups, from /proc/self/status, with the texts of /etc/passwd and
     * /etc/group (read once, for naming the nodes' owners and groups too).
     */
    record Identity(int uid, int[] gids, boolean readsAnything, String user, String passwd, String groups) {
        static Identity of(Path root) {
            String status = read(root.resolve("proc/self/status"));
            // The file-system IDs (the fourth field) are what the kernel checks when opening a file.
            int uid = idField(field(status, "Uid:"), 3);
            int gid = idField(field(status, "Gid:"), 3);
            String groupsText = field(status, "Groups:");
            String[] words = groupsText == null || groupsText.isEmpty() ? new String[0] : groupsText.split("\\s+");
            int[] gids = new int[words.length + 1];
            gids[0] = gid;
            for (int i = 0; i < words.length; i++) {
                gids[i + 1] = parseId(words[i]);
            }
            long capabilities = 0;
            String capEff = field(status, "CapEff:");
            if (capEff != null) {
                try {
                    capabilities = Long.parseUnsignedLong(capEff, 16);
                } catch (NumberFormatException e) {
                    capabilities = 0;
                }
            }
            boolean readsAnything = (capabilities & (CAP_DAC_OVERRIDE | CAP_DAC_READ_SEARCH)) != 0;
            String passwd = read(root.resolve("etc/passwd"));
            String name = nameOf(passwd, uid);
            return new Identity(uid, gids, readsAnything, name != null ? name : uid >= 0 ? "user " + uid : "this user",
                    passwd, read(root.resolve("etc/group")));
        }

        boolean inGroup(int gid) {
            for (int g : gids) {
                if (g == gid && gid >= 0) {
                    return true;
                }
            }
            return false;
        }

        private static int idField(String text, int index) {
            if (text == null) {
                return -1;
            }
            String[] words = text.split("\\s+");
            return index < words.length ? parseId(words[index]) : -1;
        }
    }

    static int parseId(String text) {
        try {
            return Integer.parseInt(text.trim());
        } catch (NumberFormatException e) {
            return -1;
        }
    }

    /** The name of {@code id} in the text of a passwd- or group-shaped file (name:x:id:...), or null. */
    static String nameOf(String text, int id) {
        if (text == null || id < 0) {
            return null;
        }
        for (String line : text.split("\n")) {
            String[] fields = line.split(":", -1);
            if (fields.length > 2 && parseId(fields[2]) == id) {
                return fields[0];
            }
        }
        return null;
    }

    /** Who may read a device node (when {@code known}), and whether this process may. */
    record NodeAccess(boolean readable, boolean known, int mode, int gid, String owner, String group) {
        /**
         * From the node's owner, group and mode against this process's IDs; where those say no,
         * the kernel's own answer ({@code access(2)}, which opens nothing) still counts with
         * {@code askKernel}, because desktop systems grant the logged-in user an ACL on the node.
         */
        static NodeAccess of(Path node, Identity me, boolean askKernel) {
            Map<String, Object> attributes;
            try {
                attributes = Files.readAttributes(node, "unix:mode,uid,gid");
            } catch (IOException | UnsupportedOperationException | IllegalArgumentException | SecurityException e) {
                return new NodeAccess(askKernel && Files.isReadable(node), false, 0, -1, "", "");
            }
            int mode = (Integer) attributes.get("mode") & 07777;
            int uid = (Integer) attributes.get("uid");
            int gid = (Integer) attributes.get("gid");
            boolean byMode = me.readsAnything
                    || (me.uid == uid ? (mode & 0400) != 0 : me.inGroup(gid) ? (mode & 040) != 0 : (mode & 04) != 0);
            boolean readable = byMode || (askKernel && Files.isReadable(node));
            String owner = nameOf(me.passwd(), uid);
            String group = nameOf(me.groups(), gid);
            return new NodeAccess(readable, true, mode, gid, owner != null ? owner : "user " + uid,
                    group != null ? group : "" + gid);
        }

        /** The mode as ls shows it, and in octal. */
        String modeText() {
            StringBuilder text = new StringBuilder();
            String letters = "rwxrwxrwx";
            for (int bit = 0; bit < 9; bit++) {
                text.append((mode & (0400 >> bit)) != 0 ? letters.charAt(bit) : '-');
            }
            return text + String.format(" (%04o)", mode);
        }
    }

    /** The sandbox or container this process runs in, and what grants it the controllers there. */
    record Sandbox(String inside, String grant) {
        static Sandbox detect(Host host) {
            Path root = host.root();
            String flatpakInfo = read(root.resolve(".flatpak-info"));
            if (flatpakInfo != null) {
                String app = field(flatpakInfo, "name=");
                String id = app == null || app.isEmpty() ? "APP" : app;
                return new Sandbox("as the Flatpak " + (app == null ? "app" : app),
                        "Flatpak gives an app /dev/input only with --device=input (Flatpak 1.15.6 or later) or"
                                + " --device=all, for example flatpak override --user --device=all " + id);
            }
            String snap = host.environment().get("SNAP_NAME");
            if (snap == null && host.environment().get("SNAP") != null) {
                snap = "SNAP";
            }
            if (snap != null) {
                return new Sandbox("as the Snap " + snap, "a Snap reaches controllers only through its joystick"
                        + " interface, which must be connected (snap connect " + snap + ":joystick), and this check"
                        + " cannot see whether it is");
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

    /**
     * One input device as sysfs shows it under /sys/class/input/inputN: its name, bus, vendor,
     * product, event node (input/eventN, or null), the hidraw node of the HID device it belongs to
     * (hidrawN, or null) and bitmaps of event types, keys, axes and
     * properties.
     */
    record InputDevice(String name, int bus, int vendor, int product, String eventNode, String hidrawNode,
            long[][] bits) {
        /** Every inputN under {@code classInput} in number order, or null when it cannot be listed. */
        static List<InputDevice> all(Path classInput, int wordBits) {
            List<Path> entries = new ArrayList<>();
            try (DirectoryStream<Path> listing = Files.newDirectoryStream(classInput, "input[0-9]*")) {
                for (Path entry : listing) {
                    entries.add(entry);
                }
            } catch (IOException | SecurityException e) {
                return null;
            }
            entries.sort((a, b) -> Integer.compare(number(a, "input"), number(b, "input")));
            List<InputDevice> devices = new ArrayList<>();
            for (Path entry : entries) {
                devices.add(of(entry, wordBits));
            }
            return devices;
        }

        private static int number(Path entry, String prefix) {
            return parseId(entry.getFileName().toString().substring(prefix.length()));
        }

        private static InputDevice of(Path dir, int wordBits) {
            String name = read(dir.resolve("name"));
            String event = null;
            try (DirectoryStream<Path> listing = Files.newDirectoryStream(dir, "event[0-9]*")) {
                for (Path entry : listing) {
                    String devName = field(read(entry.resolve("uevent")), "DEVNAME=");
                    event = devName != null ? devName : "input/" + entry.getFileName();
                }
            } catch (IOException | SecurityException e) {
                event = null;
            }
            String hidraw = null;
            try (DirectoryStream<Path> listing = Files.newDirectoryStream(dir.resolve("device/hidraw"), "hidraw[0-9]*")) {
                for (Path entry : listing) {
                    hidraw = entry.getFileName().toString();
                }
            } catch (IOException | SecurityException e) {
                hidraw = null; // not a HID device, as a uinput one
            }
            long[][] bits = {
                bitmap(read(dir.resolve("capabilities/ev")), wordBits),
                bitmap(read(dir.resolve("capabilities/key")), wordBits),
                bitmap(read(dir.resolve("capabilities/abs")), wordBits),
                bitmap(read(dir.resolve("properties")), wordBits),
            };
            return new InputDevice(name == null ? "(no name)" : name.trim(), hex(read(dir.resolve("id/bustype"))),
                    hex(read(dir.resolve("id/vendor"))), hex(read(dir.resolve("id/product"))), event, hidraw, bits);
        }

        private static int hex(String text) {
            try {
                return text == null ? 0 : Integer.parseInt(text.trim(), 16);
            } catch (NumberFormatException e) {
                return 0;
            }
        }

        /**
         * A sysfs bitmap: words of the kernel's long in hex, the highest first, as 64 bits each
         * from the lowest up.
         */
        static long[] bitmap(String text, int wordBits) {
            if (text == null || text.trim().isEmpty()) {
                return new long[0];
            }
            String[] words = text.trim().split("\\s+");
            int total = words.length * wordBits;
            long[] bits = new long[(total + 63) / 64];
            for (int i = 0; i < words.length; i++) {
                long word;
                try {
                    word = Long.parseUnsignedLong(words[words.length - 1 - i], 16);
                } catch (NumberFormatException e) {
                    word = 0;
                }
                for (int b = 0; b < wordBits; b++) {
                    if ((word & (1L << b)) != 0) {
                        int bit = i * wordBits + b;
                        bits[bit / 64] |= 1L << (bit % 64);
                    }
                }
            }
            return bits;
        }

        private boolean bit(int table, int code) {
            long[] words = bits[table];
            return code / 64 < words.length && (words[code / 64] & (1L << (code % 64))) != 0;
        }

        /** Whether it has the key (EV_KEY) or axis (EV_ABS) {@code code}. */
        boolean has(int type, int code) {
            return bit(type == EV_KEY ? 1 : 2, code);
        }

        private boolean property(int code) {
            return bit(3, code);
        }

        /** SDL's joystick class of an evdev device (SDL_EVDEV_GuessDeviceClass's joystick rule). */
        boolean controllerShaped() {
            if (property(INPUT_PROP_ACCELEROMETER) || property(INPUT_PROP_POINTING_STICK)
                    || property(INPUT_PROP_TOPBUTTONPAD) || property(INPUT_PROP_BUTTONPAD) || property(INPUT_PROP_SEMI_MT)) {
                return false;
            }
            if (!bit(0, EV_ABS) || !has(EV_ABS, ABS_X) || !has(EV_ABS, ABS_Y)) {
                return false;
            }
            return has(EV_KEY, BTN_TRIGGER) || has(EV_KEY, BTN_GAMEPAD) || has(EV_KEY, BTN_1)
                    || has(EV_ABS, ABS_RX) || has(EV_ABS, ABS_RY) || has(EV_ABS, ABS_RZ) || has(EV_ABS, ABS_THROTTLE)
                    || has(EV_ABS, ABS_RUDDER) || has(EV_ABS, ABS_WHEEL) || has(EV_ABS, ABS_GAS) || has(EV_ABS, ABS_BRAKE);
        }

        /** With the kernel's gamepad buttons SDL's Linux driver makes a gamepad mapping by itself. */
        boolean gamepad() {
            return has(EV_KEY, BTN_GAMEPAD);
        }

        boolean steamVirtual() {
            return vendor == STEAM_VENDOR && product == STEAM_VIRTUAL_PRODUCT;
        }

        /** The node's name under /dev: what the kernel calls it, input/eventN. */
        String nodeName() {
            return eventNode == null ? "input/(no event node)" : eventNode;
        }

        String describe() {
            return "\"" + name + "\" (" + String.format("%04x:%04x", vendor, product) + ")";
        }
    }
}
