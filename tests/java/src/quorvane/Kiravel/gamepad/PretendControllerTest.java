package quorvane.Kiravel.gamepad;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static quorvane.Kiravel.gamepad.Records.added;
import static quorvane.Kiravel.gamepad.Records.axis;
import static quorvane.Kiravel.gamepad.Records.button;
import static quorvane.Kiravel.gamepad.Records.removed;

import java.util.ArrayList;
import java.util.List;
import java.util.Set;
import java.util.function.BooleanSupplier;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.MethodSource;

/** The whole input path from Java: the pretend controller's changes come back through poll. */
class PretendControllerTest {
    private static final int LEFT_X = 0;
    private static final int LEFT_Y = 1;
    private static final int BUTTON_SOUTH = 0;

    @BeforeEach
    void startBridge() {
        assertNull(DesktopGamepads.start());
    }

    @AfterEach
    void stopBridge() {
        DesktopGamepads.stop();
    }

    @Test
    void plugPressMoveUnplug() {
        int id = DesktopGamepads.pretendPlug(0x045e, 0x028e);
        assertTrue(id != 0);
        // Xbox 360 by its vendor and product.
        assertEquals(List.of(added(id, 0x045e, 0x028e, 2)), Records.poll(4 * 64));
        assertEquals("Pretend controller", DesktopGamepads.name(id));

        assertTrue(DesktopGamepads.pretendButton(BUTTON_SOUTH, true));
        assertEquals(List.of(button(id, BUTTON_SOUTH, true)), Records.poll(4 * 64));
        assertTrue(DesktopGamepads.pretendButton(BUTTON_SOUTH, false));
        assertEquals(List.of(button(id, BUTTON_SOUTH, false)), Records.poll(4 * 64));

        // The pad starts at rest: even the first move reports only the axis moved.
        assertTrue(DesktopGamepads.pretendAxis(LEFT_X, -32768));
        assertEquals(List.of(axis(id, LEFT_X, -32768)), Records.poll(4 * 64));
        assertTrue(DesktopGamepads.pretendAxis(LEFT_Y, 12345));
        assertEquals(List.of(axis(id, LEFT_Y, 12345)), Records.poll(4 * 64));
        assertTrue(DesktopGamepads.pretendAxis(LEFT_X, 32767));
        assertEquals(List.of(axis(id, LEFT_X, 32767)), Records.poll(4 * 64));

        // Leaving with both sticks off centre: each returns to 0, and nothing else comes, before
        // the removal.
        DesktopGamepads.pretendUnplug();
        List<Records.Rec> leaving = Records.drain();
        assertEquals(Set.of(axis(id, LEFT_X, 0), axis(id, LEFT_Y, 0), removed(id)), Set.copyOf(leaving),
                leaving.toString());
        assertEquals(3, leaving.size(), leaving.toString());
        assertEquals(removed(id), leaving.get(leaving.size() - 1), leaving.toString());
        assertNull(DesktopGamepads.name(id));
    }

    /** SDL reads the pretend pad's state when it next polls: a press undone before then never happened. */
    @Test
    void aTapBetweenTwoPollsIsNeverSeen() {
        GamepadState pads = new GamepadState();
        DesktopGamepads.pretendPlug(0x045e, 0x028e);
        pads.update();
        assertEquals(1, pads.count());
        assertTrue(DesktopGamepads.pretendButton(BUTTON_SOUTH, true));
        assertTrue(DesktopGamepads.pretendButton(BUTTON_SOUTH, false));
        pads.update();
        assertEquals(List.of(0L, 0L, 0L), List.of(pads.buttonsDown(0), pads.buttonsPressed(0), pads.buttonsReleased(0)));
        assertTrue(DesktopGamepads.pretendButton(BUTTON_SOUTH, true));
        assertTrue(DesktopGamepads.pretendButton(BUTTON_SOUTH, false));
        assertEquals(List.of(), Records.drain());
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource({
        "xbox 360,        0x045e,  0x028e,  0x045e, 0x028e, 2",
        "ps4,             0x054c,  0x09cc,  0x054c, 0x09cc, 5",
        "unknown pair,    0x1234,  0x5678,  0x1234, 0x5678, 1",
        "high vendor,     0x8bad,  0xffff,  0x8bad, 0xffff, 1",
        "cut to 16 bits,  0x1045e, 0xf028e, 0x045e, 0x028e, 2",
        "negative cut,    -1,      -2,      0xffff, 0xfffe, 1",
    })
    void addedRecordCarriesVendorProductAndType(String label, String vendor, String product,
            String expectedVendor, String expectedProduct, int type) {
        int id = DesktopGamepads.pretendPlug(Integer.decode(vendor), Integer.decode(product));
        List<Records.Rec> records = Records.poll(4 * 64);
        assertEquals(List.of(added(id, Integer.decode(expectedVendor), Integer.decode(expectedProduct), type)),
                records);
        int word = records.get(0).first();
        assertEquals(Integer.decode(expectedVendor), DesktopGamepads.vendorOf(word));
        assertEquals(Integer.decode(expectedProduct), DesktopGamepads.productOf(word));
        assertEquals(Integer.decode(expectedVendor) >= 0x8000, word < 0, "sign of " + Integer.toHexString(word));
    }

    /** SDL 3.4 gave GameCube controllers a type of their own, 11; SDL 3.2 reports them as standard. */
    @ParameterizedTest(name = "{0}")
    @CsvSource({"gamecube adapter, 0x0337", "switch 2 gamecube, 0x2073"})
    void gameCubeControllerGetsTheTypeOfTheSdlLinkedIn(String label, String product) {
        String sdl = System.getProperty("kiravel.test.sdlVersion");
        assertTrue(sdl != null && sdl.matches("3\\.[0-9]+\\.[0-9]+"), "kiravel.test.sdlVersion is " + sdl);
        int type = Integer.parseInt(sdl.split("\\.")[1]) >= 4 ? 11 : 1;
        int id = DesktopGamepads.pretendPlug(0x057e, Integer.decode(product));
        assertEquals(List.of(added(id, 0x057e, Integer.decode(product), type)), Records.poll(4 * 64));
    }

    @ParameterizedTest(name = "{0} arrives as {1}")
    @CsvSource({"-32768, -32768", "32767, 32767", "32768, -32768", "70000, 4464", "-40000, 25536",
        "-1, -1", "65536, 0"})
    void axisValueIsCutToSigned16Bits(int value, int arrives) {
        int id = Records.plugAndAnnounce(0x045e, 0x028e);
        // Away from rest first, at a value no row expects, so that a row arriving as 0 is a change.
        assertTrue(DesktopGamepads.pretendAxis(LEFT_X, 1));
        Records.drain();
        assertTrue(DesktopGamepads.pretendAxis(LEFT_X, value));
        assertEquals(List.of(axis(id, LEFT_X, arrives)), Records.poll(4 * 64));
    }

    static Stream<Arguments> refusedCalls() {
        return Stream.of(
                Arguments.of("button 26", (BooleanSupplier) () -> DesktopGamepads.pretendButton(26, true)),
                Arguments.of("button -1", (BooleanSupplier) () -> DesktopGamepads.pretendButton(-1, true)),
                Arguments.of("axis 6", (BooleanSupplier) () -> DesktopGamepads.pretendAxis(6, 1000)),
                Arguments.of("axis -1", (BooleanSupplier) () -> DesktopGamepads.pretendAxis(-1, 1000)));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("refusedCalls")
    void outOfRangeInputIsRefusedAndChangesNothing(String label, BooleanSupplier call) {
        Records.plugAndAnnounce(0x045e, 0x028e);
        assertFalse(call.getAsBoolean());
        assertEquals(List.of(), Records.drain());
    }

    static Stream<Arguments> callsOnAPad() {
        return Stream.of(
                Arguments.of("button 0", (BooleanSupplier) () -> DesktopGamepads.pretendButton(0, true)),
                Arguments.of("axis 0", (BooleanSupplier) () -> DesktopGamepads.pretendAxis(0, 1000)));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("callsOnAPad")
    void nothingPluggedRefusesAndChangesNothing(String label, BooleanSupplier call) {
        DesktopGamepads.pretendUnplug();
        DesktopGamepads.pretendUnplug();
        assertFalse(call.getAsBoolean(), "before any plug");
        Records.plugAndAnnounce(0x045e, 0x028e);
        DesktopGamepads.pretendUnplug();
        DesktopGamepads.pretendUnplug();
        Records.drain();
        assertFalse(call.getAsBoolean(), "after unplug");
        assertEquals(List.of(), Records.drain());
    }

    @Test
    void secondPlugLeavesTheFirstAttachedUntilStop() {
        int first = DesktopGamepads.pretendPlug(0x045e, 0x028e);
        int second = DesktopGamepads.pretendPlug(0x054c, 0x09cc);
        assertEquals(List.of(added(first, 0x045e, 0x028e, 2), added(second, 0x054c, 0x09cc, 5)), Records.drain());

        // Only the second is driven and unplugged from here on.
        assertTrue(DesktopGamepads.pretendButton(BUTTON_SOUTH, true));
        assertEquals(List.of(button(second, BUTTON_SOUTH, true)), Records.drain());
        DesktopGamepads.pretendUnplug();
        assertEquals(List.of(button(second, BUTTON_SOUTH, false), removed(second)), Records.drain());
        assertFalse(DesktopGamepads.pretendButton(BUTTON_SOUTH, true));
        DesktopGamepads.pretendUnplug();
        assertEquals(List.of(), Records.drain());
        assertEquals("Pretend controller", DesktopGamepads.name(first));

        DesktopGamepads.stop();
        assertNull(DesktopGamepads.start());
        assertEquals(List.of(), Records.drain());
        assertNull(DesktopGamepads.name(first));
    }

    @Test
    void seventeenthControllerIsNeverAnnouncedButItsRemovalIs() {
        List<Integer> ids = new ArrayList<>();
        for (int i = 0; i < 17; i++) {
            ids.add(DesktopGamepads.pretendPlug(0x1000 + i, 0x2000 + i));
        }
        List<Records.Rec> arrivals = Records.drain();
        assertEquals(ids.subList(0, 16), arrivals.stream().map(Records.Rec::id).collect(Collectors.toList()));
        assertTrue(arrivals.stream().allMatch(r -> r.kind() == DesktopGamepads.RECORD_ADDED), arrivals.toString());
        int last = ids.get(16);
        assertNull(DesktopGamepads.name(last));

        DesktopGamepads.pretendUnplug();
        assertEquals(List.of(removed(last)), Records.drain());
    }
}
