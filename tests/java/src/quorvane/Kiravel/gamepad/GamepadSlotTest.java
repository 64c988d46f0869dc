package quorvane.Kiravel.gamepad;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import java.io.IOException;
import java.io.StringWriter;
import java.lang.reflect.Field;
import java.lang.reflect.Modifier;
import java.net.URI;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.Set;
import java.util.TreeSet;
import java.util.stream.Stream;
import javax.tools.Diagnostic;
import javax.tools.DiagnosticCollector;
import javax.tools.JavaCompiler;
import javax.tools.JavaFileObject;
import javax.tools.SimpleJavaFileObject;
import javax.tools.ToolProvider;
import org.junit.jupiter.api.Test;

/** The per-slot views and the enums they read through. */
class GamepadSlotTest {
    /** Each enum constant is the int constant of the same name, and there is one for each. */
    @Test
    void enumsCarryTheNumbersOfTheIntConstants() throws IllegalAccessException {
        assertEquals(constants(GamepadButton.class), numbers(PadButton.values()));
        assertEquals(constants(GamepadAxis.class), numbers(PadAxis.values()));
        assertEquals(GamepadButton.COUNT, PadButton.values().length);
        assertEquals(GamepadAxis.COUNT, PadAxis.values().length);
        for (PadButton button : PadButton.values()) {
            assertSame(button, PadButton.of(button.number()));
        }
        for (PadAxis axis : PadAxis.values()) {
            assertSame(axis, PadAxis.of(axis.number()));
            assertEquals(GamepadAxis.isTrigger(axis.number()), axis.isTrigger(), axis.name());
        }
        assertEquals(List.of(PadAxis.LEFTX, PadAxis.LEFTY, PadAxis.RIGHTX, PadAxis.RIGHTY),
                List.of(PadStick.LEFT.x(), PadStick.LEFT.y(), PadStick.RIGHT.x(), PadStick.RIGHT.y()));
        assertNull(PadButton.of(GamepadButton.COUNT));
        assertNull(PadButton.of(-1));
        assertNull(PadAxis.of(GamepadAxis.COUNT));
    }

    /** Every view reads what the state's own methods read for its slot, for every button and axis. */
    @Test
    void aViewReadsItsOwnSlot() {
        GamepadState pads = new GamepadState();
        for (int id = 1; id <= 3; id++) {
            int type = new int[] {GamepadType.PS4, GamepadType.XBOX360, GamepadType.NINTENDO_SWITCH_PRO}[id - 1];
            pads.apply(DesktopGamepads.RECORD_ADDED, id, ((0x1000 + id) << 16) | (0x2000 + id), type);
            pads.setName(id, "pad " + id);
        }
        pads.update(new int[0], 0);
        // Slot n: buttons n and 10 + n down, axis n at a value of its own; slot 2 presses and
        // releases button 20 within the update.
        for (int id = 1; id <= 3; id++) {
            int slot = id - 1;
            pads.apply(DesktopGamepads.RECORD_BUTTON, id, slot, 1);
            pads.apply(DesktopGamepads.RECORD_BUTTON, id, 10 + slot, 1);
            pads.apply(DesktopGamepads.RECORD_AXIS, id, slot, -20000 + 7000 * slot);
        }
        pads.apply(DesktopGamepads.RECORD_BUTTON, 3, 20, 1);
        pads.apply(DesktopGamepads.RECORD_BUTTON, 3, 20, 0);
        for (int slot = 0; slot < GamepadState.MAX_CONTROLLERS; slot++) {
            GamepadSlot view = pads.slot(slot);
            assertSame(view, pads.slot(slot), "one view per slot");
            assertEquals(slot, view.index());
            assertEquals(List.of(pads.isConnected(slot), pads.joined(slot), pads.left(slot), pads.id(slot),
                    String.valueOf(pads.name(slot)), pads.vendor(slot), pads.product(slot), pads.type(slot),
                    pads.buttonsDown(slot), pads.buttonsPressed(slot), pads.buttonsReleased(slot)),
                    List.of(view.isConnected(), view.joined(), view.left(), view.id(), String.valueOf(view.name()),
                            view.vendor(), view.product(), view.type(), view.buttonsDown(), view.buttonsPressed(),
                            view.buttonsReleased()), "slot " + slot);
            for (PadButton button : PadButton.values()) {
                int n = button.number();
                assertEquals(List.of(pads.isDown(slot, n), pads.wasPressed(slot, n), pads.wasReleased(slot, n),
                        GamepadButtonLabel.forType(pads.type(slot), n)),
                        List.of(view.isDown(button), view.wasPressed(button), view.wasReleased(button), view.label(button)),
                        "slot " + slot + ", " + button);
            }
            for (PadAxis axis : PadAxis.values()) {
                int n = axis.number();
                assertEquals(List.of(pads.rawAxis(slot, n), pads.axis(slot, n)), List.of(view.rawAxis(axis), view.axis(axis)),
                        "slot " + slot + ", " + axis);
                if (!axis.isTrigger()) {
                    assertEquals(pads.radialAxis(slot, n, 0.2f), view.radialAxis(axis, 0.2f), "slot " + slot + ", " + axis);
                }
            }
        }
        // The fixture is not all zeros, and it differs from slot to slot: a view of the wrong slot shows.
        assertEquals(List.of(true, true, false, "pad 2", 0x1002, GamepadButtonLabel.A, GamepadButtonLabel.CROSS),
                List.of(pads.slot(1).isDown(PadButton.EAST), pads.slot(2).wasReleased(PadButton.TOUCHPAD),
                        pads.slot(0).isDown(PadButton.EAST), pads.slot(1).name(), pads.slot(1).vendor(),
                        pads.slot(1).label(PadButton.SOUTH), pads.slot(0).label(PadButton.SOUTH)));
        assertEquals(-13000, pads.slot(1).rawAxis(PadAxis.LEFTY));
        assertThrows(IndexOutOfBoundsException.class, () -> pads.slot(1).radialAxis(PadAxis.LEFT_TRIGGER, 0.2f));
        assertThrows(IndexOutOfBoundsException.class, () -> pads.slot(GamepadState.MAX_CONTROLLERS));
        assertThrows(IndexOutOfBoundsException.class, () -> pads.slot(-1));
    }

    /** A view follows its slot: when one controller leaves and another takes the slot, it reads the new one. */
    @Test
    void aViewFollowsItsSlotFromOneControllerToTheNext() {
        GamepadState pads = new GamepadState();
        GamepadSlot first = pads.slot(0);
        pads.update(new int[] {1, 7, 0, GamepadType.PS5, 3, 7, 0, 1}, 2);
        pads.update(new int[] {3, 7, 0, 1}, 1); // press south after arrival
        assertEquals(List.of(7, GamepadType.PS5, true, true), List.of(first.id(), first.type(), first.isDown(PadButton.SOUTH),
                first.isConnected()));
        pads.update(new int[] {2, 7, 0, 0, 1, 8, 0, GamepadType.XBOXONE}, 2);
        assertEquals(List.of(8, GamepadType.XBOXONE, false, true, true), List.of(first.id(), first.type(),
                first.isDown(PadButton.SOUTH), first.joined(), first.left()));
    }

    /**
     * The shape of the views' reads, as the compiler sees it: a slot, a button and an axis in each
     * other's place do not compile, and the right calls do. Each call is on a line of its own.
     */
    @Test
    void swappedArgumentsDoNotCompile() throws IOException {
        JavaCompiler compiler = ToolProvider.getSystemJavaCompiler();
        assumeTrue(compiler != null, "this JVM has no Java compiler (a runtime image without jdk.compiler)");
        List<String> good = List.of(
                "boolean a = pads.slot(0).isDown(PadButton.START);",
                "float b = pads.slot(1).axis(PadAxis.LEFTX);",
                "boolean c = pads.isDown(0, GamepadButton.START);",
                "int d = AnyPad.pressed(pads, PadButton.SOUTH);");
        List<String> bad = List.of(
                "boolean e = pads.slot(0).isDown(PadAxis.LEFTX);",
                "boolean f = pads.slot(0).isDown(GamepadButton.START);",
                "float g = pads.slot(0).axis(PadButton.SOUTH);",
                "float h = pads.slot(0).axis(GamepadAxis.LEFTX);",
                "boolean i = pads.slot(PadButton.START).isDown(PadButton.SOUTH);",
                "int j = pads.slot(0).type(3);",
                "int k = AnyPad.pressed(pads, GamepadButton.SOUTH);");
        StringBuilder source = new StringBuilder("package quorvane.Kiravel.gamepad;\nclass ShapeProbe {\n"
                + "    void read(GamepadState pads) {\n");
        List<String> lines = new ArrayList<>(good);
        lines.addAll(bad);
        lines.forEach(line -> source.append("        ").append(line).append('\n'));
        source.append("    }\n}\n");
        JavaFileObject file = new SimpleJavaFileObject(URI.create("string:///ShapeProbe.java"), JavaFileObject.Kind.SOURCE) {
            @Override
            public CharSequence getCharContent(boolean ignoreEncodingErrors) {
                return source;
            }
        };
        DiagnosticCollector<JavaFileObject> diagnostics = new DiagnosticCollector<>();
        Path classes = Files.createTempDirectory("kiravel-shape-probe");
        try {
            compiler.getTask(new StringWriter(), null, diagnostics,
                    List.of("-proc:none", "-d", classes.toString(), "-cp", System.getProperty("java.class.path")),
                    null, List.of(file)).call();
        } finally {
            try (Stream<Path> made = Files.walk(classes)) {
                made.sorted(Comparator.reverseOrder()).forEach(path -> path.toFile().delete());
            }
        }
        Set<Long> errorLines = new TreeSet<>();
        for (Diagnostic<? extends JavaFileObject> d : diagnostics.getDiagnostics()) {
            if (d.getKind() == Diagnostic.Kind.ERROR) {
                errorLines.add(d.getLineNumber());
            }
        }
        Set<Long> wanted = new TreeSet<>();
        for (int i = good.size(); i < lines.size(); i++) {
            wanted.add((long) i + 4); // the calls start on line 4
        }
        assertEquals(wanted, errorLines, "lines that fail to compile; the calls are\n" + source);
    }

    private static Set<String> constants(Class<?> holder) throws IllegalAccessException {
        Set<String> named = new TreeSet<>();
        for (Field field : holder.getFields()) {
            if (Modifier.isStatic(field.getModifiers()) && field.getType() == int.class && !field.getName().equals("COUNT")) {
                named.add(field.getName() + "=" + field.getInt(null));
            }
        }
        return named;
    }

    private static Set<String> numbers(Enum<?>[] constants) {
        Set<String> named = new TreeSet<>();
        for (Enum<?> constant : constants) {
            int number = constant instanceof PadButton ? ((PadButton) constant).number() : ((PadAxis) constant).number();
            named.add(constant.name() + "=" + number);
        }
        return named;
    }
}
