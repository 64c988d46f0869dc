package quorvane.Kiravel.gamepad;

import java.util.Arrays;

/** One of SDL's tables of short names, indexed by number, with the lookups both ways. */
final class SdlNames {
    private final String kind;
    private final String[] names;

    SdlNames(String kind, String... names) {
        this.kind = kind;
        this.names = names;
    }

    /** The name of {@code number}, or the kind and the number ("button30") when it has none. */
    String name(int number) {
        return number >= 0 && number < names.length ? names[number] : kind + number;
    }

    /** The number named {@code name}, or -1. */
    int number(String name) {
        return Arrays.asList(names).indexOf(name);
    }
}
