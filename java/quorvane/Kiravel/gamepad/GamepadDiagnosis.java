package quorvane.Kiravel.gamepad;

import quorvane.Kiravel.gamepad.internal.linux.InputDevice;
import quorvane.Kiravel.gamepad.internal.linux.NodeAccess;
import quorvane.Kiravel.gamepad.internal.linux.ProcessIdentity;
import quorvane.Kiravel.gamepad.internal.linux.Sandbox;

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

    /**
     * Where the diagnosis looks: the file system's root, the environment, the system's names,
     * and whether to ask the kernel about a node where its mode says no (not over a fixture tree,
     * whose files belong to whoever runs the tests).
     */
    record Host(Path root, Map<String, String> environment, String osName, String osArch, boolean askKernel) {
    }

    /** What SDL reads from the environment about Steam's virtual pads, ignored pads and the user's mappings. */
    private static final String ALLOW_STEAM_VIRTUAL = "SDL_GAMECONTROLLER_ALLOW_STEAM_VIRTUAL_GAMEPAD";
    private static final String IGNORE_DEVICES = "SDL_GAMECONTROLLER_IGNORE_DEVICES";
    private static final String USER_MAPPINGS = "SDL_GAMECONTROLLERCONFIG";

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
        ProcessIdentity me = ProcessIdentity.of(host.root());
        Sandbox sandbox = Sandbox.detect(host.root(), host.environment());
        Path classInput = host.root().resolve("sys/class/input");
        List<InputDevice> devices = InputDevice.all(classInput, wordBits(host.osArch()));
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

    /**
     * The bits in a word of sysfs's bitmaps as this process reads them: the kernel prints them in
     * longs of the reader's size (32-bit words to a 32-bit process on a 64-bit kernel), so the
     * JVM's own architecture decides. 64-bit ones are named with 64 but for s390x and sparcv9.
     */
    private static int wordBits(String osArch) {
        return osArch.contains("64") || osArch.equals("s390x") || osArch.equals("sparcv9") ? 64 : 32;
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

    private static String unreadable(InputDevice device, NodeAccess access, ProcessIdentity me, boolean hidrawReadable) {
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
        String shape = device.has(InputDevice.EV_ABS, InputDevice.ABS_WHEEL) || device.has(InputDevice.EV_ABS, InputDevice.ABS_GAS) || device.has(InputDevice.EV_ABS, InputDevice.ABS_BRAKE)
                ? "a wheel"
                : device.has(InputDevice.EV_KEY, InputDevice.BTN_TRIGGER) || device.has(InputDevice.EV_ABS, InputDevice.ABS_THROTTLE) || device.has(InputDevice.EV_ABS, InputDevice.ABS_RUDDER)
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

}
