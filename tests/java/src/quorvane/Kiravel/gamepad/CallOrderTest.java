package quorvane.Kiravel.gamepad;

import quorvane.Kiravel.gamepad.internal.loader.NativeLoader;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static quorvane.Kiravel.gamepad.Records.added;
import static quorvane.Kiravel.gamepad.Records.button;
import static quorvane.Kiravel.gamepad.Records.removed;

import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Random;
import java.util.Set;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/** No order of calls takes the JVM down, and each gives a sensible answer. */
class CallOrderTest {
    @AfterEach
    void stopBridge() {
        DesktopGamepads.stop();
    }

    @Test
    void everyEntryPointBeforeTheFirstStart() throws Exception {
        String output = ChildJvm.run(List.of(ChildJvm.testClasses(), ChildJvm.jar()),
                Map.of(NativeLoader.LIBRARY_PROPERTY, ChildJvm.glibcLibrary().toString()), CallOrderProbe.class);
        assertEquals(String.join("\n", "poll 0", "poll null 0", "name null", "button false", "axis false",
                "plug 0", "button false", "start null", "poll 0", "start null", "done", ""), output);
    }

    @Test
    void everyEntryPointAfterStop() {
        assertNull(DesktopGamepads.start());
        int id = Records.plugAndAnnounce(0x045e, 0x028e);
        assertTrue(DesktopGamepads.pretendButton(0, true));
        DesktopGamepads.stop();

        assertEquals(0, DesktopGamepads.poll(new int[64]));
        assertEquals(0, DesktopGamepads.poll(null));
        assertNull(DesktopGamepads.name(id));
        assertFalse(DesktopGamepads.pretendButton(0, false));
        assertFalse(DesktopGamepads.pretendAxis(0, 100));
        DesktopGamepads.pretendUnplug();
        assertEquals(0, DesktopGamepads.pretendPlug(0x045e, 0x028e));
        DesktopGamepads.stop();
        assertNull(DesktopGamepads.start());
        assertEquals(List.of(), Records.drain());
    }

    @Test
    void everyEntryPointTwiceInARow() {
        assertNull(DesktopGamepads.start());
        assertNull(DesktopGamepads.start());
        int first = DesktopGamepads.pretendPlug(0x045e, 0x028e);
        int second = DesktopGamepads.pretendPlug(0x045e, 0x028e);
        assertNotEquals(first, second);
        List<Records.Rec> arrivals = Records.poll(4 * 64);
        assertEquals(List.of(added(first, 0x045e, 0x028e, 2), added(second, 0x045e, 0x028e, 2)), arrivals);
        assertEquals(List.of(), Records.poll(4 * 64));
        assertEquals("Pretend controller", DesktopGamepads.name(second));
        assertEquals("Pretend controller", DesktopGamepads.name(second));
        assertTrue(DesktopGamepads.pretendButton(3, true));
        assertTrue(DesktopGamepads.pretendButton(3, true));
        assertEquals(List.of(button(second, 3, true)), Records.drain());
        assertTrue(DesktopGamepads.pretendAxis(1, 500));
        assertTrue(DesktopGamepads.pretendAxis(1, 500));
        assertEquals(500, Records.lastAxisValue(Records.drain(), second, 1));
        DesktopGamepads.pretendUnplug();
        DesktopGamepads.pretendUnplug();
        List<Records.Rec> leaving = Records.drain();
        assertEquals(removed(second), leaving.get(leaving.size() - 1), leaving.toString());
        assertTrue(leaving.stream().noneMatch(r -> r.id() == first), leaving.toString());
        DesktopGamepads.stop();
        DesktopGamepads.stop();
        assertNull(DesktopGamepads.name(first));
        assertNull(DesktopGamepads.start());
    }

    @Test
    void startAgainChangesNothingAndOneStopEndsIt() {
        assertNull(DesktopGamepads.start());
        int id = Records.plugAndAnnounce(0x045e, 0x028e);
        assertNull(DesktopGamepads.start());
        assertNull(DesktopGamepads.start());
        assertEquals(List.of(), Records.drain());
        assertEquals("Pretend controller", DesktopGamepads.name(id));
        assertTrue(DesktopGamepads.pretendButton(0, true));
        assertEquals(List.of(button(id, 0, true)), Records.drain());
        DesktopGamepads.stop();
        assertNull(DesktopGamepads.name(id));
        assertFalse(DesktopGamepads.pretendButton(0, true));
        assertEquals(0, DesktopGamepads.pretendPlug(0x045e, 0x028e));
        assertEquals(List.of(), Records.drain());
    }

    /**
     * Random calls with random arguments, checked against what an application may rely on:
     * records are well formed and only about reported controllers, one added record per
     * controller until its removal, at most 16 reported at once, names only for reported
     * controllers, and refusals exactly when nothing can be done.
     */
    @ParameterizedTest(name = "seed {0}")
    @ValueSource(longs = {1, 2, 3, 20261222, 0x5EED})
    void randomInterleavingStaysSane(long seed) {
        Random random = new Random(seed);
        ArrayDeque<String> recent = new ArrayDeque<>();
        boolean started = false;
        int pretend = 0;
        Set<Integer> reported = new HashSet<>();
        Set<Integer> unplugged = new HashSet<>();
        List<Integer> seen = new ArrayList<>(List.of(0, -1, 1));
        for (int step = 0; step < 20000; step++) {
            int op = random.nextInt(100);
            String what;
            String context;
            if (op < 3) {
                what = "start";
                context = what;
                assertNull(DesktopGamepads.start(), context);
                started = true;
            } else if (op < 6) {
                what = "stop";
                DesktopGamepads.stop();
                started = false;
                pretend = 0;
                reported.clear();
                unplugged.clear();
            } else if (op < 40) {
                int length = random.nextInt(10) == 0 ? -1 : random.nextInt(65);
                what = "poll " + length;
                context = where(seed, step, recent, what);
                if (length < 0) {
                    assertEquals(0, DesktopGamepads.poll(null), context);
                } else {
                    List<Records.Rec> records = Records.poll(length);
                    if (!started) {
                        assertEquals(List.of(), records, context);
                    }
                    for (Records.Rec r : records) {
                        checkRecord(r, reported, context);
                    }
                }
            } else if (op < 52) {
                int id = random.nextInt(4) == 0 ? random.nextInt() : seen.get(random.nextInt(seen.size()));
                what = "name " + id;
                context = where(seed, step, recent, what);
                String name = DesktopGamepads.name(id);
                if (!reported.contains(id)) {
                    assertNull(name, context);
                } else if (!unplugged.contains(id)) {
                    assertEquals("Pretend controller", name, context);
                } else if (name != null) {
                    assertEquals("Pretend controller", name, context);
                }
            } else if (op < 62) {
                int vendor = random.nextInt(4) == 0 ? random.nextInt() : random.nextInt(0x10000);
                int product = random.nextInt(4) == 0 ? random.nextInt() : random.nextInt(0x10000);
                what = "plug " + vendor + " " + product;
                context = where(seed, step, recent, what);
                int id = DesktopGamepads.pretendPlug(vendor, product);
                if (started) {
                    assertNotEquals(0, id, context);
                    seen.add(id);
                } else {
                    assertEquals(0, id, context);
                }
                pretend = id;
            } else if (op < 77) {
                int button = random.nextInt(30) - 2;
                boolean down = random.nextBoolean();
                what = "button " + button + " " + down;
                context = where(seed, step, recent, what);
                boolean accepted = started && pretend != 0 && button >= 0 && button < 26;
                assertEquals(accepted, DesktopGamepads.pretendButton(button, down), context);
            } else if (op < 92) {
                int axis = random.nextInt(9) - 1;
                int value = random.nextInt(3) == 0 ? random.nextInt() : random.nextInt(65536) - 32768;
                what = "axis " + axis + " " + value;
                context = where(seed, step, recent, what);
                boolean accepted = started && pretend != 0 && axis >= 0 && axis < 6;
                assertEquals(accepted, DesktopGamepads.pretendAxis(axis, value), context);
            } else {
                what = "unplug";
                DesktopGamepads.pretendUnplug();
                if (pretend != 0) {
                    unplugged.add(pretend);
                }
                pretend = 0;
            }
            recent.addLast(what);
            if (recent.size() > 40) {
                recent.removeFirst();
            }
        }
    }

    private static void checkRecord(Records.Rec r, Set<Integer> reported, String context) {
        String about = context + ": record " + r;
        switch (r.kind()) {
        case DesktopGamepads.RECORD_ADDED:
            assertTrue(reported.add(r.id()), about + " announces a controller already reported");
            assertTrue(reported.size() <= 16, about + " makes " + reported.size() + " controllers");
            assertTrue(r.second() >= 1, about);
            break;
        case DesktopGamepads.RECORD_REMOVED:
            reported.remove(r.id());
            assertEquals(0, r.first() | r.second(), about);
            break;
        case DesktopGamepads.RECORD_BUTTON:
            assertTrue(reported.contains(r.id()), about + " is for an unreported controller");
            assertTrue(r.first() >= 0 && r.first() < 26 && (r.second() == 0 || r.second() == 1), about);
            break;
        case DesktopGamepads.RECORD_AXIS:
            assertTrue(reported.contains(r.id()), about + " is for an unreported controller");
            assertTrue(r.first() >= 0 && r.first() < 6 && r.second() >= -32768 && r.second() <= 32767, about);
            break;
        default:
            throw new AssertionError(about + " has an unknown kind");
        }
    }

    private static String where(long seed, int step, ArrayDeque<String> recent, String what) {
        return "seed " + seed + ", step " + step + " (" + what + ") after " + recent;
    }
}
