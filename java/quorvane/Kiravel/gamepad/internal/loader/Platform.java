package quorvane.Kiravel.gamepad.internal.loader;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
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
    /**
     * glibc before 2.34, every one older than the floor among them, names its loader and its C
     * library with their version: ld-2.31.so, libc-2.31.so.
     */
    static final String VERSIONED_GLIBC_FILE = "(?:ld|libc)-(2\\.[0-9]+)\\.so";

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

    /** This process's {@code /proc/self/maps}, or "" where there is none. */
    static String readMaps() {
        try {
            return new String(Files.readAllBytes(Paths.get("/proc/self/maps")), StandardCharsets.UTF_8);
        } catch (IOException e) {
            return "";
        }
    }

    /**
     * Which C library a process runs on, from the text of its {@code /proc/<pid>/maps}: the
     * dynamic loader it has mapped tells, whatever the distribution. Null when neither shows.
     */
    static String libcOfMaps(String maps) {
        boolean glibc = false;
        for (String line : maps.split("\n")) {
            String libc = libcOfFileName(line.substring(line.lastIndexOf('/') + 1));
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
        if (name.startsWith("ld-linux-") || name.startsWith("libc.so.6") || name.matches(VERSIONED_GLIBC_FILE)) {
            return GLIBC;
        }
        return null;
    }
}
