package quorvane.Kiravel.gamepad.internal.linux;

import static quorvane.Kiravel.gamepad.internal.linux.SmallFiles.field;
import static quorvane.Kiravel.gamepad.internal.linux.SmallFiles.parseId;
import static quorvane.Kiravel.gamepad.internal.linux.SmallFiles.read;
import static quorvane.Kiravel.gamepad.internal.linux.SmallFiles.words;

import java.io.IOException;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * One input device as sysfs shows it under /sys/class/input/inputN: its name, bus, vendor,
 * product, event node (input/eventN, or null), the hidraw node of the HID device it belongs to
 * (hidrawN, or null) and bitmaps of event types, keys, axes and properties.
 */
public record InputDevice(String name, int bus, int vendor, int product, String eventNode, String hidrawNode,
        long[][] bits) {
    /** Steam's virtual gamepad, SDL's USB_VENDOR_VALVE and USB_PRODUCT_STEAM_VIRTUAL_GAMEPAD. */
    static final int STEAM_VENDOR = 0x28de;
    static final int STEAM_VIRTUAL_PRODUCT = 0x11ff;

    // Event types, key and axis codes and input properties of linux/input-event-codes.h.
    public static final int EV_KEY = 0x01;
    public static final int EV_ABS = 0x03;
    static final int BTN_1 = 0x101;
    public static final int BTN_TRIGGER = 0x120;
    static final int BTN_GAMEPAD = 0x130;
    static final int ABS_X = 0x00;
    static final int ABS_Y = 0x01;
    static final int ABS_RX = 0x03;
    static final int ABS_RY = 0x04;
    static final int ABS_RZ = 0x05;
    public static final int ABS_THROTTLE = 0x06;
    public static final int ABS_RUDDER = 0x07;
    public static final int ABS_WHEEL = 0x08;
    public static final int ABS_GAS = 0x09;
    public static final int ABS_BRAKE = 0x0a;
    static final int INPUT_PROP_POINTING_STICK = 0x05;
    static final int INPUT_PROP_BUTTONPAD = 0x02;
    static final int INPUT_PROP_SEMI_MT = 0x03;
    static final int INPUT_PROP_TOPBUTTONPAD = 0x04;
    static final int INPUT_PROP_ACCELEROMETER = 0x06;

    /** Every inputN under {@code classInput} in number order, or null when it cannot be listed. */
    public static List<InputDevice> all(Path classInput, int wordBits) {
        List<Path> entries = numbered(classInput, "input");
        if (entries == null) {
            return null;
        }
        // In number order (input2 before input10), sorted in place: a few entries, and no
        // lambda, whose first use costs a cold JVM milliseconds.
        for (int i = 1; i < entries.size(); i++) {
            for (int j = i; j > 0 && number(entries.get(j - 1), "input") > number(entries.get(j), "input"); j--) {
                entries.set(j, entries.set(j - 1, entries.get(j)));
            }
        }
        List<InputDevice> devices = new ArrayList<>();
        for (Path entry : entries) {
            devices.add(of(entry, wordBits));
        }
        return devices;
    }

    /**
     * The entries of {@code dir} named {@code prefix} and a digit, then anything, as the glob
     * "prefix[0-9]*" matches them (told by hand: a glob is compiled to a regular expression);
     * null when it cannot be listed.
     */
    private static List<Path> numbered(Path dir, String prefix) {
        List<Path> entries = new ArrayList<>();
        try (DirectoryStream<Path> listing = Files.newDirectoryStream(dir)) {
            for (Path entry : listing) {
                String name = entry.getFileName().toString();
                if (name.startsWith(prefix) && name.length() > prefix.length()
                        && name.charAt(prefix.length()) >= '0' && name.charAt(prefix.length()) <= '9') {
                    entries.add(entry);
                }
            }
        } catch (IOException | SecurityException e) {
            return null;
        }
        return entries;
    }

    private static int number(Path entry, String prefix) {
        return parseId(entry.getFileName().toString().substring(prefix.length()));
    }

    private static InputDevice of(Path dir, int wordBits) {
        String name = read(dir.resolve("name"));
        String event = null;
        List<Path> events = numbered(dir, "event");
        for (Path entry : events == null ? List.<Path>of() : events) {
            String devName = field(read(entry.resolve("uevent")), "DEVNAME=");
            event = devName != null ? devName : "input/" + entry.getFileName();
        }
        String hidraw = null;
        // None listed for a device that is not a HID one, as a uinput one.
        List<Path> hidraws = numbered(dir.resolve("device/hidraw"), "hidraw");
        for (Path entry : hidraws == null ? List.<Path>of() : hidraws) {
            hidraw = entry.getFileName().toString();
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
    public static long[] bitmap(String text, int wordBits) {
        if (text == null || text.trim().isEmpty()) {
            return new long[0];
        }
        String[] words = words(text);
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
    public boolean has(int type, int code) {
        return bit(type == EV_KEY ? 1 : 2, code);
    }

    private boolean property(int code) {
        return bit(3, code);
    }

    /** SDL's joystick class of an evdev device (SDL_EVDEV_GuessDeviceClass's joystick rule). */
    public boolean controllerShaped() {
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
    public boolean gamepad() {
        return has(EV_KEY, BTN_GAMEPAD);
    }

    public boolean steamVirtual() {
        return vendor == STEAM_VENDOR && product == STEAM_VIRTUAL_PRODUCT;
    }

    /** The node's name under /dev: what the kernel calls it, input/eventN. */
    public String nodeName() {
        return eventNode == null ? "input/(no event node)" : eventNode;
    }

    public String describe() {
        return "\"" + name + "\" (" + String.format("%04x:%04x", vendor, product) + ")";
    }
}
