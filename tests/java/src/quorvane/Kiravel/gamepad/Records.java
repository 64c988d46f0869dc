package quorvane.Kiravel.gamepad;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.function.Predicate;

/** Polls the bridge into real int arrays and hands back the records as values. */
final class Records {
    /** What poll must never overwrite: the ints past the last record written. */
    static final int UNTOUCHED = 0x5EED5EED;

    record Rec(int kind, int id, int first, int second) {
    }

    private Records() {
    }

    static Rec added(int id, int vendor, int product, int type) {
        return new Rec(DesktopGamepads.RECORD_ADDED, id, (vendor << 16) | product, type);
    }

    static Rec removed(int id) {
        return new Rec(DesktopGamepads.RECORD_REMOVED, id, 0, 0);
    }

    static Rec button(int id, int button, boolean down) {
        return new Rec(DesktopGamepads.RECORD_BUTTON, id, button, down ? 1 : 0);
    }

    static Rec axis(int id, int axis, int value) {
        return new Rec(DesktopGamepads.RECORD_AXIS, id, axis, value);
    }

    /** One poll into an array of the given length; ints past the records must be untouched. */
    static List<Rec> poll(int length) {
        int[] out = new int[length];
        Arrays.fill(out, UNTOUCHED);
        int count = DesktopGamepads.poll(out);
        assertTrue(count >= 0 && count <= length / 4, "poll returned " + count + " for length " + length);
        List<Rec> records = new ArrayList<>();
        for (int i = 0; i < count; i++) {
            records.add(new Rec(out[4 * i], out[4 * i + 1], out[4 * i + 2], out[4 * i + 3]));
        }
        for (int i = 4 * count; i < length; i++) {
            assertEquals(UNTOUCHED, out[i], "int " + i + " past the " + count + " records was written");
        }
        return records;
    }

    /** Everything queued now: polls until a poll comes back empty. */
    static List<Rec> drain() {
        List<Rec> all = new ArrayList<>();
        for (int round = 0; round < 100; round++) {
            List<Rec> some = poll(4 * 64);
            if (some.isEmpty()) {
                return all;
            }
            all.addAll(some);
        }
        throw new AssertionError("the queue never ran dry: " + all);
    }

    /** Feeds everything queued now to a GamepadState, through one array as a game would. */
    static void drainInto(GamepadState pads) {
        int[] out = new int[4 * 64];
        for (int round = 0; round < 100; round++) {
            int count = DesktopGamepads.poll(out);
            if (count == 0) {
                return;
            }
            pads.update(out, count);
        }
        throw new AssertionError("the queue never ran dry");
    }

    /** Polls until a record matching the condition has arrived; everything polled on the way. */
    static List<Rec> pollUntil(Predicate<Rec> condition) {
        List<Rec> all = new ArrayList<>();
        for (int round = 0; round < 20; round++) {
            all.addAll(poll(4 * 64));
            if (all.stream().anyMatch(condition)) {
                return all;
            }
        }
        throw new AssertionError("no such record arrived; polled " + all);
    }

    /** The last value reported for one axis of one controller among the records. */
    static int lastAxisValue(List<Rec> records, int id, int axis) {
        Rec last = null;
        for (Rec r : records) {
            if (r.kind() == DesktopGamepads.RECORD_AXIS && r.id() == id && r.first() == axis) {
                last = r;
            }
        }
        if (last == null) {
            throw new AssertionError("no record for axis " + axis + " of " + id + " in " + records);
        }
        return last.second();
    }

    /** Plugs the pretend controller and polls its added record; returns its ID. */
    static int plugAndAnnounce(int vendor, int product) {
        int id = DesktopGamepads.pretendPlug(vendor, product);
        assertTrue(id != 0, "pretendPlug refused");
        pollUntil(r -> r.kind() == DesktopGamepads.RECORD_ADDED && r.id() == id);
        return id;
    }
}
