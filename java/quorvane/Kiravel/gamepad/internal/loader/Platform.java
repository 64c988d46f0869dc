package quorvane.Kiravel.gamepad.internal.loader;

import java.io.FileInputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

/**
 * What a JVM can load, from its {@code os.name} and {@code os.arch} and, on Linux, its C
 * library ({@link #GLIBC}, {@link #MUSL}, or null when it cannot be told); and the natives a jar
 * can hold for it.
 */
record Platform(String osName, String osArch, String libc) {
    static final String MUSL = "musl";
    static final String GLIBC = "glibc";
    /** The architectures there are natives for, as the jar's directories name them. */
    static final String X86_64 = "x86_64";
    static final String AARCH64 = "aarch64";
    static final List<String> ARCHITECTURES = List.of(X86_64, AARCH64);
    /** Every native a jar can hold, as its directory under {@code natives/}. */
    static final List<String> NATIVES = List.of("linux-x86_64/glibc", "linux-x86_64/musl",
            "linux-aarch64/glibc", "linux-aarch64/musl", "windows-x86_64");

    /** What this JVM can load. */
    static Platform running() {
        String os = System.getProperty("os.name", "");
        return new Platform(os, System.getProperty("os.arch", ""), os.equals("Linux") ? libcOfMaps(readMaps()) : null);
    }

    boolean windows() {
        return osName.startsWith("Windows");
    }

    /** The architecture's directory name ({@link #X86_64}, {@link #AARCH64}), or null when there is no native. */
    String arch() {
        return archOf(osArch);
    }

    String fileName() {
        return windows() ? "kiravel_gamepad.dll" : "libkiravel_gamepad.so";
    }

    /** The jar's native for this JVM, as an entry of {@link #NATIVES}, or null when there is none. */
    String nativeDirectory() {
        // Without /proc the glibc build is the likelier fit; a failure names the choice.
        String wanted = windows() ? "windows-" + arch() : "linux-" + arch() + "/" + (libc == null ? GLIBC : libc);
        return (windows() || osName.equals("Linux")) && NATIVES.contains(wanted) ? wanted : null;
    }

    /** The jar's directory name for an {@code os.arch} value, or null when there is no native for it. */
    static String archOf(String osArch) {
        return switch (osArch) {
            case "amd64", "x86_64" -> X86_64;
            case "aarch64" -> AARCH64;
            default -> null;
        };
    }

    /** The jar entry of a native of {@link #NATIVES}. */
    static String resource(String nativeDirectory) {
        return "natives/" + nativeDirectory + "/"
                + (nativeDirectory.startsWith("windows") ? "kiravel_gamepad.dll" : "libkiravel_gamepad.so");
    }

    /** The natives this jar (or class path) holds, as "linux-aarch64/glibc, ...", or "none". */
    static String heldNatives() {
        List<String> held = new ArrayList<>(NATIVES);
        held.removeIf(n -> Platform.class.getResource("/" + resource(n)) == null);
        return held.isEmpty() ? "none" : String.join(", ", held);
    }

    /**
     * This process's {@code /proc/self/maps}, or "" where there is none. Read through the
     * stream class the JVM has loaded at its start already: the first file channel of a JVM
     * costs it milliseconds of class loading.
     */
    static String readMaps() {
        return readFile("/proc/self/maps");
    }

    /** A small text file of /proc, or "" where there is none. */
    static String readFile(String name) {
        try (FileInputStream in = new FileInputStream(name)) {
            return new String(in.readAllBytes(), StandardCharsets.ISO_8859_1);
        } catch (IOException | SecurityException e) {
            return "";
        }
    }

    /**
     * Which C library a process runs on, from the text of its {@code /proc/<pid>/maps}: the
     * dynamic loader it has mapped tells, whatever the distribution (a file named as
     * {@link #libcOfFileName} names them). Null when neither shows.
     */
    static String libcOfMaps(String maps) {
        boolean glibc = false;
        // One pass, each line's file name looked at from its end: a cold JVM interprets this
        // string work, so the fewer characters visited the better.
        for (int end = maps.length(); end > 0; ) {
            int start = maps.lastIndexOf('\n', end - 1) + 1;
            int lineEnd = end;
            end = start - 1;
            int slash = maps.lastIndexOf('/', lineEnd - 1);
            if (slash < start) {
                continue;
            }
            String libc = libcOfFileName(maps.substring(slash + 1, lineEnd));
            if (MUSL.equals(libc)) {
                return MUSL;
            }
            glibc |= GLIBC.equals(libc);
        }
        return glibc ? GLIBC : null;
    }

    /**
     * The C library that a dynamic loader's or a C library's file name belongs to: glibc's are
     * ld-linux-* and libc.so.6, and before glibc 2.34 the files those names link to, which carry
     * the version (ld-2.31.so, libc-2.31.so); musl's are ld-musl-*, libc.so (as Debian's musl-gcc
     * links it) and libc.musl-*.so.1 (as Alpine's does). Null for any other file.
     */
    static String libcOfFileName(String name) {
        if (name.startsWith("ld-musl-") || name.startsWith("libc.musl-") || name.equals("libc.so")) {
            return MUSL;
        }
        if (name.startsWith("ld-linux-") || name.startsWith("libc.so.6") || glibcVersionOfFileName(name) != null) {
            return GLIBC;
        }
        return null;
    }

    /**
     * The version in the name of a glibc before 2.34, every one older than the floor among them,
     * which names its loader and its C library with it ("2.31" for ld-2.31.so and libc-2.31.so);
     * null for any other name. Read by hand: a regular expression costs a cold JVM milliseconds
     * on the way to loading the native.
     */
    static String glibcVersionOfFileName(String name) {
        int from = name.startsWith("ld-") ? 3 : name.startsWith("libc-") ? 5 : -1;
        if (from < 0 || !name.endsWith(".so") || !name.startsWith("2.", from)) {
            return null;
        }
        int end = name.length() - 3;
        if (end <= from + 2) {
            return null;
        }
        for (int i = from + 2; i < end; i++) {
            if (name.charAt(i) < '0' || name.charAt(i) > '9') {
                return null;
            }
        }
        return name.substring(from, end);
    }

    /** The version of the pre-2.34 glibc the text of a maps file shows mapped, or null. */
    static String glibcVersionOfMaps(String maps) {
        for (int start = 0, end; start < maps.length(); start = end + 1) {
            end = maps.indexOf('\n', start);
            if (end < 0) {
                end = maps.length();
            }
            int slash = maps.lastIndexOf('/', end - 1);
            String version = slash < start ? null : glibcVersionOfFileName(maps.substring(slash + 1, end));
            if (version != null) {
                return version;
            }
        }
        return null;
    }
}
