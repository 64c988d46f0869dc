package quorvane.Kiravel.gamepad;

import java.lang.reflect.Field;
import java.lang.reflect.Modifier;
import java.util.Arrays;
import java.util.Comparator;
import java.util.function.IntFunction;

/**
 * Prints every public int constant of the named-input classes with its number and what name()
 * gives for it, one "kind CONSTANT number name" line each ("(none)" for COUNT), for the C++
 * test that holds them against SDL's own names; the button labels' constants the same way, with
 * their text; and the label table, one "label_for TYPE,BUTTON label text" line for each type
 * from UNKNOWN to one past the last and each button from SOUTH to COUNT.
 */
public final class NameTableProbe {
    private NameTableProbe() {
    }

    public static void main(String[] args) throws IllegalAccessException {
        print("button", GamepadButton.class, GamepadButton::name);
        print("axis", GamepadAxis.class, GamepadAxis::name);
        print("type", GamepadType.class, GamepadType::name);
        print("label", GamepadButtonLabel.class, NameTableProbe::labelText);
        for (int type = GamepadType.UNKNOWN; type <= GamepadType.GAMECUBE + 1; type++) {
            for (int button = GamepadButton.SOUTH; button <= GamepadButton.COUNT; button++) {
                int label = GamepadButtonLabel.forType(type, button);
                System.out.println("label_for " + type + "," + button + " " + label + " " + labelText(label));
            }
        }
    }

    private static String labelText(int label) {
        String text = GamepadButtonLabel.text(label);
        return text.isEmpty() ? "(none)" : text;
    }

    private static void print(String kind, Class<?> constants, IntFunction<String> name) throws IllegalAccessException {
        Field[] fields = constants.getFields();
        Arrays.sort(fields, Comparator.comparing(Field::getName));
        for (Field field : fields) {
            int modifiers = field.getModifiers();
            if (Modifier.isStatic(modifiers) && Modifier.isFinal(modifiers) && field.getType() == int.class) {
                int number = field.getInt(null);
                String text = field.getName().equals("COUNT") ? "(none)" : name.apply(number);
                System.out.println(kind + " " + field.getName() + " " + number + " " + text);
            }
        }
    }
}
