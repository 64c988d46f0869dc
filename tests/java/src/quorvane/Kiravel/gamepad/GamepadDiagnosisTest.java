package quorvane.Kiravel.gamepad;

import quorvane.Kiravel.gamepad.internal.linux.InputDevice;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import quorvane.Kiravel.gamepad.GamepadDiagnosis.Finding;
import quorvane.Kiravel.gamepad.GamepadDiagnosis.Kind;

/**
 * The diagnosis over small trees shaped like sysfs, /dev, /proc and /etc, made here: each case
 * builds the devices and the process's identity it needs and names the findings it must give,
 * and words each finding's sentence must hold.
 */
class GamepadDiagnosisTest {
    /** The process in the fixtures: not the nodes' owner, in its own group only unless told. */
    private static final int GAMER_UID = 4242;
    private static final int GAMER_GID = 4242;

    @TempDir
    Path root;

    /** A fixture tree under construction. */
    static final class Tree {
        final Path root;
        final Map<String, String> environment = new HashMap<>();
        String osName = "Linux";
        /** The bus of the devices made from here on: USB unless told. */
        int bus = 0x0003;
        private String osArch = "amd64";
        private int wordBits = 64;
        private int nextInput;
        private final List<Integer> extraGroups = new ArrayList<>();
        private String capEff = "0000000000000000";
        private boolean fsUidOfNodeOwner;
        private boolean fsGidOfNodeGroup;
        private final String nodeGroupName;

        Tree(Path root, String nodeGroupName) throws IOException {
            this.root = root;
            this.nodeGroupName = nodeGroupName;
            Files.createDirectories(root.resolve("sys/class/input"));
            Files.createDirectories(root.resolve("dev/input"));
        }

        /**
         * An input device in sysfs with its event node under /dev/input ({@code mode} null: no
         * node). Returns the node's name, inputN and eventN numbered alike.
         */
        String device(String name, int vendor, int product, int[] keys, int[] axes, int[] properties, String mode)
                throws IOException {
            int n = nextInput++;
            Path dir = root.resolve("sys/class/input/input" + n);
            write(dir.resolve("name"), name + "\n");
            write(dir.resolve("id/bustype"), String.format("%04x%n", bus));
            write(dir.resolve("id/vendor"), String.format("%04x%n", vendor));
            write(dir.resolve("id/product"), String.format("%04x%n", product));
            List<Integer> types = new ArrayList<>(List.of(0));
            if (keys.length > 0) {
                types.add(InputDevice.EV_KEY);
            }
            if (axes.length > 0) {
                types.add(InputDevice.EV_ABS);
            }
            write(dir.resolve("capabilities/ev"), bitmap(wordBits, types.stream().mapToInt(Integer::intValue).toArray()));
            write(dir.resolve("capabilities/key"), bitmap(wordBits, keys));
            write(dir.resolve("capabilities/abs"), bitmap(wordBits, axes));
            write(dir.resolve("properties"), bitmap(wordBits, properties));
            write(dir.resolve("event" + n + "/uevent"), "MAJOR=13\nMINOR=" + (64 + n) + "\nDEVNAME=input/event" + n + "\n");
            if (mode != null) {
                Path node = root.resolve("dev/input/event" + n);
                Files.createFile(node);
                Files.setPosixFilePermissions(node, PosixFilePermissions.fromString(mode));
            }
            return "/dev/input/event" + n;
        }

        String pad(String name, int vendor, int product, String mode) throws IOException {
            return device(name, vendor, product, GAMEPAD_KEYS, GAMEPAD_AXES, new int[0], mode);
        }

        /** The last device's HID parent gets a hidraw node, hidrawN after the device's number. */
        void hidraw(String mode) throws IOException {
            int n = nextInput - 1;
            Files.createDirectories(root.resolve("sys/class/input/input" + n + "/device/hidraw/hidraw" + n));
            Path node = root.resolve("dev/hidraw" + n);
            Files.createFile(node);
            Files.setPosixFilePermissions(node, PosixFilePermissions.fromString(mode));
        }

        void inNodeGroup() {
            extraGroups.add(nodeGid());
        }

        /** The process's effective capabilities, CapEff's hex in /proc/self/status. */
        void capabilities(String hex) {
            capEff = hex;
        }

        /**
         * The JVM's os.arch and the bitmaps as sysfs prints them to it: in longs of its own size
         * (a 32-bit process on a 64-bit kernel is shown 32-bit words too). Before the devices.
         */
        void arch(String osArch, int wordBits) {
            this.osArch = osArch;
            this.wordBits = wordBits;
        }

        /** The file-system uid (the last of /proc's four) is the nodes' owner; the real, effective and saved ones are not. */
        void fileSystemUidOfNodeOwner() {
            fsUidOfNodeOwner = true;
        }

        /** The file-system gid is the nodes' group; the others are not. */
        void fileSystemGidOfNodeGroup() {
            fsGidOfNodeGroup = true;
        }

        void file(String path, String text) throws IOException {
            write(root.resolve(path), text);
        }

        void noDevInput() throws IOException {
            Files.delete(root.resolve("dev/input"));
        }

        private int nodeGid() {
            try {
                return (Integer) Files.getAttribute(root.resolve("dev"), "unix:gid");
            } catch (IOException e) {
                throw new AssertionError(e);
            }
        }

        /** /proc/self/status, /etc/passwd and /etc/group of the fixture's process and the nodes' owner. */
        List<Finding> diagnose() throws IOException {
            int ownerUid = (Integer) Files.getAttribute(root.resolve("dev"), "unix:uid");
            String groups = extraGroups.stream().map(String::valueOf).collect(Collectors.joining(" "));
            int fsUid = fsUidOfNodeOwner ? ownerUid : GAMER_UID;
            int fsGid = fsGidOfNodeGroup ? nodeGid() : GAMER_GID;
            write(root.resolve("proc/self/status"), "Name:\tjava\nUid:\t" + GAMER_UID + "\t" + GAMER_UID + "\t"
                    + GAMER_UID + "\t" + fsUid + "\nGid:\t" + GAMER_GID + "\t" + GAMER_GID + "\t" + GAMER_GID
                    + "\t" + fsGid + "\nGroups:\t" + groups + "\nCapEff:\t" + capEff + "\n");
            write(root.resolve("etc/passwd"), "root:x:" + ownerUid + ":" + ownerUid + "::/root:/bin/sh\n"
                    + "gamer:x:" + GAMER_UID + ":" + GAMER_GID + "::/home/gamer:/bin/sh\n");
            write(root.resolve("etc/group"), nodeGroupName + ":x:" + nodeGid() + ":\ngamer:x:" + GAMER_GID + ":\n");
            return GamepadDiagnosis.diagnose(new GamepadDiagnosis.Host(root, environment, osName, osArch, false));
        }
    }

    // Key and axis codes of linux/input-event-codes.h for the fixtures' devices.
    private static final int BTN_SOUTH = 0x130;
    private static final int BTN_EAST = 0x131;
    private static final int BTN_TRIGGER = 0x120;
    private static final int BTN_THUMB = 0x121;
    private static final int BTN_LEFT = 0x110;
    private static final int KEY_ESC = 1;
    private static final int KEY_A = 30;
    private static final int ABS_X = 0;
    private static final int ABS_Y = 1;
    private static final int ABS_Z = 2;
    private static final int ABS_RX = 3;
    private static final int ABS_RY = 4;
    private static final int ABS_RZ = 5;
    private static final int ABS_THROTTLE = 6;
    private static final int ABS_WHEEL = 8;
    private static final int ABS_GAS = 9;
    private static final int ABS_BRAKE = 0xa;
    private static final int ABS_HAT0X = 0x10;
    private static final int ABS_MT_POSITION_X = 0x35;
    private static final int INPUT_PROP_BUTTONPAD = 2;
    private static final int INPUT_PROP_ACCELEROMETER = 6;
    static final int[] GAMEPAD_KEYS = {BTN_SOUTH, BTN_EAST, 0x133, 0x134, 0x136, 0x137, 0x13a, 0x13b, 0x13c};
    static final int[] GAMEPAD_AXES = {ABS_X, ABS_Y, ABS_Z, ABS_RX, ABS_RY, ABS_RZ, ABS_HAT0X, ABS_HAT0X + 1};

    /** A sysfs bitmap as the kernel prints it: hex words of {@code wordBits} bits, the highest first. */
    static String bitmap(int wordBits, int... codes) {
        int max = Arrays.stream(codes).max().orElse(0);
        long[] words = new long[max / wordBits + 1];
        for (int code : codes) {
            words[code / wordBits] |= 1L << (code % wordBits);
        }
        StringBuilder text = new StringBuilder();
        for (int i = words.length - 1; i >= 0; i--) {
            text.append(Long.toHexString(words[i])).append(i > 0 ? " " : "\n");
        }
        return text.toString();
    }

    static void write(Path file, String text) throws IOException {
        Files.createDirectories(file.getParent());
        Files.write(file, text.getBytes(StandardCharsets.UTF_8));
    }

    interface Setup {
        void on(Tree tree) throws IOException;
    }

    /** What a case must give: the kinds in order, and for each finding words its sentence holds. */
    static Arguments fixture(String label, String nodeGroup, Setup setup, Object... expected) {
        return Arguments.of(label, nodeGroup, setup, expected);
    }

    /** A pad the kernel lists, no /dev/input, and a sandbox's or container's marker file. */
    static Setup hiddenPadWithMarker(String marker, String content) {
        return t -> {
            t.pad("Microsoft X-Box 360 pad", 0x045e, 0x028e, null);
            t.noDevInput();
            t.file(marker, content);
        };
    }

    /** A real pad and Steam's virtual one, with SDL told to take Steam's and to ignore {@code ignored}. */
    static Setup steamBesideRealAllowed(String ignored) {
        return t -> {
            t.pad("Microsoft X-Box 360 pad", 0x045e, 0x028e, "rw-r--r--");
            t.pad("Microsoft X-Box 360 pad 0", 0x28de, 0x11ff, "rw-r--r--");
            t.environment.put("SDL_GAMECONTROLLER_ALLOW_STEAM_VIRTUAL_GAMEPAD", "1");
            t.environment.put("SDL_GAMECONTROLLER_IGNORE_DEVICES", ignored);
        };
    }

    /** A readable pad as a JVM of {@code osArch} sees it, its bitmaps in words of {@code wordBits}. */
    static Setup readablePadSeenBy(String osArch, int wordBits) {
        return t -> {
            t.arch(osArch, wordBits);
            t.pad("Microsoft X-Box 360 pad", 0x045e, 0x028e, "rw-r--r--");
        };
    }

    /** A readable pad, and the environment's variables given as name, value, name, value... */
    static Setup readablePadWithEnvironment(String... variables) {
        return t -> {
            t.pad("Microsoft X-Box 360 pad", 0x045e, 0x028e, "rw-r--r--");
            for (int i = 0; i < variables.length; i += 2) {
                t.environment.put(variables[i], variables[i + 1]);
            }
        };
    }

    /** A pad only root may read, for a process with the effective capabilities {@code capEff}. */
    static Setup rootOnlyPadWithCapabilities(String capEff) {
        return t -> {
            t.pad("Microsoft X-Box 360 pad", 0x045e, 0x028e, "rw-------");
            t.capabilities(capEff);
        };
    }

    /** A flight stick on {@code bus} and a mapping of the user's. */
    static Setup flightStickWithMapping(int bus, String mapping) {
        return t -> {
            t.bus = bus;
            t.device("Thrustmaster T.16000M", 0x044f, 0xb10a, new int[] {BTN_TRIGGER, BTN_THUMB},
                new int[] {ABS_X, ABS_Y, ABS_RZ, ABS_THROTTLE}, new int[0], "rw-r--r--");
            t.environment.put("SDL_GAMECONTROLLERCONFIG", mapping);
        };
    }

    static Stream<Arguments> cases() {
        return Stream.of(
            fixture("a readable pad", "input",
                t -> t.pad("Microsoft X-Box 360 pad", 0x045e, 0x028e, "rw-r--r--"),
                Kind.NOTHING_WRONG, new String[] {"\"Microsoft X-Box 360 pad\" (045e:028e) looks readable as a gamepad"}),
            fixture("an unreadable pad with its group", "input",
                t -> t.pad("Microsoft X-Box 360 pad", 0x045e, 0x028e, "rw-rw----"),
                Kind.UNREADABLE_NODE, new String[] {"\"Microsoft X-Box 360 pad\" (045e:028e)", "(gamer)",
                    "/dev/input/event0", "owned by root and group input", "rw-rw---- (0660)",
                    "gamer is not in group input", "TAG+=\"uaccess\"", "sudo usermod -aG input gamer", "next login"}),
            fixture("an unreadable pad whose hidraw node is readable", "input",
                t -> {
                    t.pad("Wireless Controller", 0x054c, 0x09cc, "rw-rw----");
                    t.hidraw("rw-r--r--");
                },
                Kind.UNREADABLE_NODE, new String[] {"cannot read its node /dev/input/event0",
                    "only through its readable /dev/hidraw0, if SDL's HIDAPI drivers know this model"}),
            fixture("an unreadable pad whose hidraw node is unreadable too", "input",
                t -> {
                    t.pad("Wireless Controller", 0x054c, 0x09cc, "rw-rw----");
                    t.hidraw("rw-------");
                },
                Kind.UNREADABLE_NODE, new String[] {"cannot read its node /dev/input/event0", "so SDL skips it"}),
            fixture("a pad readable through the user's group", "input",
                t -> {
                    t.pad("Microsoft X-Box 360 pad", 0x045e, 0x028e, "rw-rw----");
                    t.inNodeGroup();
                },
                Kind.NOTHING_WRONG, new String[] {"looks readable"}),
            fixture("a pad only root may read, and a process that may read anything", "root",
                rootOnlyPadWithCapabilities("000001ffffffffff"),
                Kind.NOTHING_WRONG, new String[] {"looks readable"}),
            fixture("a pad only root may read, and a process with CAP_DAC_OVERRIDE alone", "root",
                rootOnlyPadWithCapabilities("0000000000000002"),
                Kind.NOTHING_WRONG, new String[] {"looks readable"}),
            fixture("a pad only root may read, and a process with CAP_DAC_READ_SEARCH alone", "root",
                rootOnlyPadWithCapabilities("0000000000000004"),
                Kind.NOTHING_WRONG, new String[] {"looks readable"}),
            fixture("a pad only root may read, and a process with every capability but those two", "root",
                rootOnlyPadWithCapabilities("000001fffffffff9"),
                Kind.UNREADABLE_NODE, new String[] {"cannot read its node /dev/input/event0"}),
            fixture("a pad only its owner may read, and the owner's file-system uid", "root",
                t -> {
                    t.pad("Microsoft X-Box 360 pad", 0x045e, 0x028e, "rw-------");
                    t.fileSystemUidOfNodeOwner();
                },
                Kind.NOTHING_WRONG, new String[] {"looks readable"}),
            fixture("a pad its group may read, and that group's file-system gid", "input",
                t -> {
                    t.pad("Microsoft X-Box 360 pad", 0x045e, 0x028e, "rw-rw----");
                    t.fileSystemGidOfNodeGroup();
                },
                Kind.NOTHING_WRONG, new String[] {"looks readable"}),
            fixture("a pad only root may read", "root",
                t -> t.pad("Microsoft X-Box 360 pad", 0x045e, 0x028e, "rw-------"),
                Kind.UNREADABLE_NODE, new String[] {"owned by root and group root", "rw------- (0600)",
                    "gamer is not in group root", "GROUP=\"input\", MODE=\"0660\"", "sudo usermod -aG input gamer"}),
            // Joining group root would give far more than the pad: the advice is group input's rule instead.
            fixture("a pad that group root may read", "root",
                t -> t.pad("Microsoft X-Box 360 pad", 0x045e, 0x028e, "rw-r-----"),
                Kind.UNREADABLE_NODE, new String[] {"group root with mode rw-r----- (0640)", "gamer is not in group root",
                    "GROUP=\"input\", MODE=\"0660\"", "sudo usermod -aG input gamer"}),
            fixture("a pad that group plugdev may read", "plugdev",
                t -> t.pad("Microsoft X-Box 360 pad", 0x045e, 0x028e, "rw-r-----"),
                Kind.UNREADABLE_NODE, new String[] {"gamer is not in group plugdev", "join group plugdev",
                    "sudo usermod -aG plugdev gamer"}),
            fixture("a missing node", "input",
                t -> t.pad("Microsoft X-Box 360 pad", 0x045e, 0x028e, null),
                Kind.MISSING_NODE, new String[] {"\"Microsoft X-Box 360 pad\" (045e:028e) has no device node"
                    + " /dev/input/event0", "does not recognise", "/dev/input"}),
            fixture("a flight stick", "input",
                t -> t.device("Thrustmaster T.16000M", 0x044f, 0xb10a, new int[] {BTN_TRIGGER, BTN_THUMB},
                    new int[] {ABS_X, ABS_Y, ABS_RZ, ABS_THROTTLE, ABS_HAT0X}, new int[0], "rw-r--r--"),
                Kind.NOT_A_GAMEPAD, new String[] {"\"Thrustmaster T.16000M\" (044f:b10a) is a joystick or flight stick",
                    "SDL_GAMECONTROLLERCONFIG"}),
            fixture("a wheel", "input",
                t -> t.device("Racing wheel", 0x1234, 0x0001, new int[] {0x120, 0x121},
                    new int[] {ABS_X, ABS_Y, ABS_WHEEL, ABS_GAS, ABS_BRAKE}, new int[0], "rw-r--r--"),
                Kind.NOT_A_GAMEPAD, new String[] {"is a wheel rather than a gamepad"}),
            fixture("a flight stick that a mapping of the user's names", "input",
                t -> {
                    t.device("Thrustmaster T.16000M", 0x044f, 0xb10a, new int[] {BTN_TRIGGER, BTN_THUMB},
                        new int[] {ABS_X, ABS_Y, ABS_RZ, ABS_THROTTLE}, new int[0], "rw-r--r--");
                    t.environment.put("SDL_GAMECONTROLLERCONFIG",
                        "03000000de280000ff11000001000000,Someone else,a:b0,\n"
                            + "03001234" + "4f0400000ab1000000010000,Stick as a pad,a:b0,b:b1,leftx:a0,lefty:a1,");
                },
                Kind.NOTHING_WRONG, new String[] {"looks readable"}),
            // A mapping's GUID starts with the bus: 0x0005 is Bluetooth, 0x0003 USB.
            fixture("a USB flight stick that only a Bluetooth mapping names", "input",
                flightStickWithMapping(0x0003, "05001234" + "4f0400000ab1000000010000,Stick as a pad,a:b0,b:b1,"),
                Kind.NOT_A_GAMEPAD, new String[] {"\"Thrustmaster T.16000M\" (044f:b10a) is a joystick or flight stick"}),
            fixture("a Bluetooth flight stick that a Bluetooth mapping names", "input",
                flightStickWithMapping(0x0005, "05001234" + "4f0400000ab1000000010000,Stick as a pad,a:b0,b:b1,"),
                Kind.NOTHING_WRONG, new String[] {"looks readable"}),
            fixture("a pad seen by a 32-bit JVM (x86), bitmaps in 32-bit words", "input",
                readablePadSeenBy("x86", 32),
                Kind.NOTHING_WRONG, new String[] {"looks readable"}),
            fixture("a pad seen by a 32-bit JVM (arm), bitmaps in 32-bit words", "input",
                readablePadSeenBy("arm", 32),
                Kind.NOTHING_WRONG, new String[] {"looks readable"}),
            fixture("a pad seen by a 64-bit JVM (aarch64), bitmaps in 64-bit words", "input",
                readablePadSeenBy("aarch64", 64),
                Kind.NOTHING_WRONG, new String[] {"looks readable"}),
            fixture("a pad seen by a 64-bit JVM (s390x), bitmaps in 64-bit words", "input",
                readablePadSeenBy("s390x", 64),
                Kind.NOTHING_WRONG, new String[] {"looks readable"}),
            fixture("Steam's virtual pad beside a real one", "input",
                t -> {
                    t.pad("Microsoft X-Box 360 pad", 0x045e, 0x028e, "rw-r--r--");
                    t.pad("Microsoft X-Box 360 pad 0", 0x28de, 0x11ff, "rw-r--r--");
                },
                Kind.STEAM_VIRTUAL_PAD, new String[] {"1 Steam virtual gamepad (\"Microsoft X-Box 360 pad 0\" (28de:11ff))",
                    "beside \"Microsoft X-Box 360 pad\" (045e:028e)", "SDL skips them unless", "shows up once"},
                Kind.NOTHING_WRONG, new String[] {"\"Microsoft X-Box 360 pad\" (045e:028e)"}),
            fixture("Steam's virtual pad allowed, the real one not ignored", "input",
                steamBesideRealAllowed("0x054c/0x09cc"),
                Kind.STEAM_VIRTUAL_PAD, new String[] {"does not name \"Microsoft X-Box 360 pad\" (045e:028e)",
                    "may show up twice"},
                Kind.NOTHING_WRONG, new String[] {"Nothing wrong"}),
            fixture("Steam's virtual pad allowed, the real one ignored", "input",
                steamBesideRealAllowed("0x045E/0x028E"),
                Kind.STEAM_VIRTUAL_PAD, new String[] {"reports each pad once, through Steam"},
                Kind.NOTHING_WRONG, new String[] {"Nothing wrong"}),
            fixture("only Steam's virtual pad", "input",
                t -> t.pad("Microsoft X-Box 360 pad 0", 0x28de, 0x11ff, "rw-r--r--"),
                Kind.NO_CONTROLLER, new String[] {"only controller-shaped device is Steam's virtual gamepad"}),
            fixture("no devices", "input",
                t -> { },
                Kind.NO_CONTROLLER, new String[] {"lists 0 input devices", "cable", "pairing", "power"}),
            fixture("a keyboard, a mouse and a pad's motion sensors and touchpad", "input",
                t -> {
                    t.device("AT keyboard", 1, 1, new int[] {KEY_ESC, KEY_A}, new int[0], new int[0], "rw-r--r--");
                    t.device("Mouse", 2, 2, new int[] {BTN_LEFT}, new int[0], new int[0], "rw-r--r--");
                    t.device("Wireless Controller Motion Sensors", 0x054c, 0x09cc, new int[0],
                        new int[] {ABS_X, ABS_Y, ABS_Z, ABS_RX, ABS_RY, ABS_RZ}, new int[] {INPUT_PROP_ACCELEROMETER},
                        "rw-r--r--");
                    t.device("Wireless Controller Touchpad", 0x054c, 0x09cc, new int[] {BTN_LEFT, 0x145, 0x14a},
                        new int[] {ABS_X, ABS_Y, ABS_MT_POSITION_X}, new int[] {INPUT_PROP_BUTTONPAD}, "rw-r--r--");
                },
                Kind.NO_CONTROLLER, new String[] {"lists 4 input devices"}),
            fixture("Flatpak without the input devices", "input",
                hiddenPadWithMarker(".flatpak-info", "[Application]\nname=org.example.Game\nruntime=runtime/x\n"),
                Kind.MISSING_NODE, new String[] {"1 controller (\"Microsoft X-Box 360 pad\" (045e:028e))",
                    "no /dev/input here", "as the Flatpak org.example.Game", "--device=input", "--device=all",
                    "flatpak override --user --device=all org.example.Game"}),
            fixture("a Snap", "input",
                readablePadWithEnvironment("SNAP", "/snap/game/12", "SNAP_NAME", "game"),
                Kind.SANDBOX, new String[] {"as the Snap game", "snap connect game:joystick"},
                Kind.NOTHING_WRONG, new String[] {"looks readable"}),
            // Snap sets $SNAP to /snap/<name>/<revision>; $SNAP_NAME may be missing from the environment.
            fixture("a Snap told by $SNAP alone", "input",
                readablePadWithEnvironment("SNAP", "/snap/game/12"),
                Kind.SANDBOX, new String[] {"as the Snap game", "snap connect game:joystick"},
                Kind.NOTHING_WRONG, new String[] {"looks readable"}),
            fixture("a Snap told by a $SNAP that names no Snap", "input",
                readablePadWithEnvironment("SNAP", "/opt/game"),
                Kind.SANDBOX, new String[] {"as a Snap,", "snap connect SNAP:joystick"},
                Kind.NOTHING_WRONG, new String[] {"looks readable"}),
            fixture("a container named by /run/host/container-manager", "input", hiddenPadWithMarker("run/host/container-manager", "toolbox\n"),
                Kind.MISSING_NODE, new String[] {"in a container (toolbox)", "--device=/dev/input"}),
            fixture("a Docker container", "input", hiddenPadWithMarker(".dockerenv", ""),
                Kind.MISSING_NODE, new String[] {"in a container (docker)", "--device=/dev/input"}),
            fixture("a Podman container", "input", hiddenPadWithMarker("run/.containerenv", "engine=\"podman-4.3\"\n"),
                Kind.MISSING_NODE, new String[] {"in a container (podman)"}),
            fixture("a container named in init's environment", "input", hiddenPadWithMarker("proc/1/environ", "PATH=/usr/bin\0container=lxc\0"),
                Kind.MISSING_NODE, new String[] {"in a container (lxc)"}),
            // An empty container= names nothing: this is told as a place it does not recognise.
            fixture("an empty container= in init's environment", "input",
                hiddenPadWithMarker("proc/1/environ", "PATH=/usr/bin\0container=\0"),
                Kind.MISSING_NODE, new String[] {"no /dev/input here", "does not recognise"}),
            fixture("a container told by its cgroup", "input",
                t -> {
                    t.noDevInput();
                    t.file("proc/self/cgroup", "0::/kubepods/besteffort/pod1/abc\n");
                },
                Kind.NO_CONTROLLER, new String[] {"visible here", "no /dev/input", "in a container (kubepods)",
                    "--device=/dev/input"}),
            fixture("a container that shows its pad", "input",
                t -> {
                    t.pad("Microsoft X-Box 360 pad", 0x045e, 0x028e, "rw-r--r--");
                    t.file(".dockerenv", "");
                },
                Kind.SANDBOX, new String[] {"in a container (docker)"},
                Kind.NOTHING_WRONG, new String[] {"looks readable"}),
            fixture("no /dev/input and no sandbox this knows", "input",
                t -> {
                    t.pad("Microsoft X-Box 360 pad", 0x045e, 0x028e, null);
                    t.noDevInput();
                },
                Kind.MISSING_NODE, new String[] {"no /dev/input here", "does not recognise"}),
            fixture("no sysfs", "input",
                t -> Files.delete(t.root.resolve("sys/class/input")),
                Kind.CANNOT_LOOK, new String[] {"/sys/class/input cannot be read"}),
            fixture("Windows", "input",
                t -> t.osName = "Windows 11",
                Kind.CANNOT_LOOK, new String[] {"On Windows", "joy.cpl"}),
            fixture("macOS", "input",
                t -> t.osName = "Mac OS X",
                Kind.CANNOT_LOOK, new String[] {"On Mac OS X", "cannot look"}));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("cases")
    void findsWhatKeepsControllersAway(String label, String nodeGroup, Setup setup, Object[] expected) throws IOException {
        Tree tree = new Tree(root, nodeGroup);
        setup.on(tree);
        List<Finding> findings = tree.diagnose();
        List<Kind> kinds = new ArrayList<>();
        for (int i = 0; i < expected.length; i += 2) {
            kinds.add((Kind) expected[i]);
        }
        assertEquals(kinds, findings.stream().map(Finding::kind).collect(Collectors.toList()), findings.toString());
        for (int i = 0; i < expected.length; i += 2) {
            String text = findings.get(i / 2).text();
            for (String words : (String[]) expected[i + 1]) {
                assertTrue(text.contains(words), "\"" + words + "\" missing from: " + text);
            }
            assertTrue(text.endsWith("."), "not a sentence: " + text);
        }
        boolean problem = findings.stream().anyMatch(f -> f.kind().isProblem());
        assertEquals(!problem, kinds.contains(Kind.NOTHING_WRONG), "nothing wrong exactly when no problem");
    }

    @Test
    void theFindingsCannotBeChanged() throws IOException {
        Tree tree = new Tree(root, "input");
        tree.pad("Microsoft X-Box 360 pad", 0x045e, 0x028e, "rw-rw----");
        List<Finding> findings = tree.diagnose();
        assertThrows(UnsupportedOperationException.class, () -> findings.add(findings.get(0)));
        assertThrows(UnsupportedOperationException.class, () -> findings.remove(0));
    }

    /** The kernel prints a bitmap in longs: on a 32-bit kernel BTN_SOUTH sits in the tenth word, not the fifth. */
    @Test
    void readsBitmapsInTheKernelsWordSize() {
        long[] wide = InputDevice.bitmap("10000 0 0 0 0", 64);
        assertTrue((wide[4] & 1L << 16) != 0, "bit 0x110 in 64-bit words");
        long[] narrow = InputDevice.bitmap("10000 0 0 0 0 0 0 0 0 0", 32);
        assertEquals(1L << (0x130 % 64), narrow[0x130 / 64]);
        assertFalse(Arrays.stream(InputDevice.bitmap("", 64)).anyMatch(w -> w != 0));
    }
}
