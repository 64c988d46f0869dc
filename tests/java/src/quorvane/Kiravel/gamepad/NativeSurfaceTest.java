package quorvane.Kiravel.gamepad;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.junit.jupiter.params.provider.ValueSource;

class NativeSurfaceTest {
    @AfterEach
    void stopBridge() {
        DesktopGamepads.stop();
    }

    /** Each native with arguments that are harmless in a running bridge. */
    static Stream<Arguments> natives() {
        return Stream.of(
                Arguments.of("start", new Class<?>[0], String.class, new Object[0]),
                Arguments.of("stop", new Class<?>[0], void.class, new Object[0]),
                Arguments.of("poll", new Class<?>[] {int[].class}, int.class, new Object[] {new int[4]}),
                Arguments.of("name", new Class<?>[] {int.class}, String.class, new Object[] {0}),
                Arguments.of("pretendPlug", new Class<?>[] {int.class, int.class}, int.class, new Object[] {1, 2}),
                Arguments.of("pretendButton", new Class<?>[] {int.class, boolean.class}, boolean.class,
                        new Object[] {0, true}),
                Arguments.of("pretendAxis", new Class<?>[] {int.class, int.class}, boolean.class, new Object[] {0, 1}),
                Arguments.of("pretendUnplug", new Class<?>[0], void.class, new Object[0]));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("natives")
    void eachNativeBindsByName(String name, Class<?>[] parameters, Class<?> result, Object[] arguments)
            throws Exception {
        Method method = DesktopGamepads.class.getDeclaredMethod(name, parameters);
        // synchronized is what makes calls from several threads safe: the bridge itself has no lock.
        assertTrue(Modifier.isNative(method.getModifiers()) && Modifier.isStatic(method.getModifiers())
                && Modifier.isPublic(method.getModifiers()) && Modifier.isSynchronized(method.getModifiers()),
                name + " is not public static synchronized native");
        assertEquals(result, method.getReturnType());
        assertNull(DesktopGamepads.start());
        // An unbound native throws UnsatisfiedLinkError here.
        method.invoke(null, arguments);
    }

    @Test
    void theEightNativesAreTheWholeSurface() {
        Map<String, String> natives = new TreeMap<>();
        for (Method m : DesktopGamepads.class.getDeclaredMethods()) {
            if (Modifier.isNative(m.getModifiers())) {
                natives.put(m.getName(), Arrays.stream(m.getParameterTypes()).map(Class::getSimpleName)
                        .collect(Collectors.joining(",")));
            }
        }
        assertEquals(Map.of("start", "", "stop", "", "poll", "int[]", "name", "int",
                "pretendPlug", "int,int", "pretendButton", "int,boolean", "pretendAxis", "int,int",
                "pretendUnplug", ""), natives);
    }

    @Test
    void startsAgainAfterStop() {
        assertNull(DesktopGamepads.start());
        int first = Records.plugAndAnnounce(0x045e, 0x028e);
        DesktopGamepads.stop();
        assertNull(DesktopGamepads.start());
        assertEquals(List.of(), Records.drain(), "a controller unplugged by stop came back");
        // SDL hands out new IDs after a restart, and the new controller works as the first did.
        int second = Records.plugAndAnnounce(0x045e, 0x028e);
        assertTrue(Integer.compareUnsigned(second, first) > 0, first + " then " + second);
        assertEquals("Pretend controller", DesktopGamepads.name(second));
    }

    @ParameterizedTest(name = "length {0}")
    @ValueSource(ints = {0, 1, 3, 4, 5, 7, 8, 64, 1000})
    void emptyQueueWritesNothing(int length) {
        assertNull(DesktopGamepads.start());
        assertEquals(List.of(), Records.poll(length));
    }

    @Test
    void shortArraysLeaveTheQueueAlone() {
        assertNull(DesktopGamepads.start());
        int id = DesktopGamepads.pretendPlug(0x045e, 0x028e);
        for (int length = 0; length <= 3; length++) {
            assertEquals(List.of(), Records.poll(length));
        }
        assertEquals(0, DesktopGamepads.poll(null));
        assertEquals(List.of(Records.added(id, 0x045e, 0x028e, 2)), Records.poll(7));
    }
}
