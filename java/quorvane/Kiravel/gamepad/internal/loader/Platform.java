package quorvane.Kiravel.gamepad.internal.loader;

import java.io.File;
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
    private static final String MAPS = "/proc/self/maps";
    /** How much of a program is read for the name of its loader. */
    static final int PROGRAM_HEAD = 4096;
    private static final int ELF_HEADER = 64;
    private static final int PROGRAM_HEADER = 56;
    private static final int ELFCLASS64 = 2;
    private static final int ELFDATA2LSB = 1;
    private static final int PT_INTERP = 3;
    /** Far above any loader's path. */
    private static final int MAX_INTERPRETER = 4096;

    /** What this JVM can load. */
    static Platform running() {
        String os = System.getProperty("os.name", "");
        return new Platform(os, System.getProperty("os.arch", ""), os.equals("Linux") ? libcOfProcess() : null);
    }

    /**
     * This process's C library: the one whose dynamic loader its program names (in the first
     * page of /proc/self/exe; the name's links followed, as one loader's name may lead to another
     * C library's loader), else, for a program that names none (a loader started as the program,
     * with the JVM's launcher as its argument, say), the one its maps file shows mapped. A cold
     * JVM reads the program's page in a fraction of the time it takes to scan the maps file.
     */
    static String libcOfProcess() {
        String loader = interpreterOf(readStart("/proc/self/exe", PROGRAM_HEAD));
        String libc = loader == null ? null : libcOfFileName(realFileName(loader));
        return libc != null ? libc : libcOfMaps(readStart(MAPS, Integer.MAX_VALUE));
    }

    /**
     * The program interpreter that a 64-bit little-endian ELF file names in its PT_INTERP
     * segment, from the file's first bytes (its program headers and that name come first);
     * null when they show none. Every field is checked against the bytes there are.
     */
    static String interpreterOf(byte[] head) {
        if (head.length < ELF_HEADER || head[0] != 0x7f || head[1] != 'E' || head[2] != 'L' || head[3] != 'F'
                || head[4] != ELFCLASS64 || head[5] != ELFDATA2LSB) {
            return null;
        }
        long headers = little(head, 0x20, 8);
        int width = (int) little(head, 0x36, 2);
        int count = (int) little(head, 0x38, 2);
        if (width < PROGRAM_HEADER || headers < 0 || headers > head.length) {
            return null;
        }
        for (long at = headers; count > 0 && at + PROGRAM_HEADER <= head.length; count--, at += width) {
            if (little(head, (int) at, 4) == PT_INTERP) {
                long offset = little(head, (int) at + 8, 8);
                long size = little(head, (int) at + 32, 8);
                // The name ends in a zero byte, which the size counts.
                if (offset < 0 || size < 2 || size > MAX_INTERPRETER || offset > head.length - size) {
                    return null;
                }
                return new String(head, (int) offset, (int) size - 1, StandardCharsets.ISO_8859_1);
            }
        }
        return null;
    }

    /** The unsigned little-endian number of {@code width} (1 to 8) bytes at {@code at}. */
    static long little(byte[] bytes, int at, int width) {
        long value = 0;
        for (int i = width - 1; i >= 0; i--) {
            value = value << 8 | (bytes[at + i] & 0xFF);
        }
        return value;
    }

    /** The name of the file a path leads to, its links followed (Debian 11's ld-linux-x86-64.so.2 leads to ld-2.31.so). */
    private static String realFileName(String path) {
        String real;
        try {
            real = new File(path).getCanonicalPath();
        } catch (IOException | RuntimeException e) {
            real = path;
        }
        return real.substring(real.lastIndexOf('/') + 1);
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
        return readFile(MAPS);
    }

    /** A small text file of /proc, or "" where there is none. */
    static String readFile(String name) {
        return new String(readStart(name, Integer.MAX_VALUE), StandardCharsets.ISO_8859_1);
    }

    /** Up to {@code limit} bytes from a file's start; none where it cannot be read. */
    static byte[] readStart(String name, int limit) {
        try (FileInputStream in = new FileInputStream(name)) {
            return in.readNBytes(limit);
        } catch (IOException | RuntimeException e) {
            return new byte[0];
        }
    }

    /**
     * Which C library a process runs on, from the text of its {@code /proc/<pid>/maps}: the
     * dynamic loader it has mapped tells, whatever the distribution (a file named as
     * {@link #libcOfFileName} names them). Null when neither shows.
     */
    static String libcOfMaps(String maps) {
        return libcOfMaps(maps.getBytes(StandardCharsets.ISO_8859_1));
    }

    /**
     * {@link #libcOfMaps(String)} of the file's bytes, in one pass that makes a String only of
     * the few names that start as a loader's or a C library's do: a cold JVM interprets this, and
     * every call and copy per line costs it time and compilations on the way to the native.
     */
    static String libcOfMaps(byte[] maps) {
        boolean glibc = false;
        int name = -1;
        for (int i = 0; i <= maps.length; i++) {
            byte b = i < maps.length ? maps[i] : (byte) '\n';
            if (b == '/') {
                name = i + 1;
            } else if (b == '\n') {
                if (name >= 0 && i - name >= 3 && maps[name] == 'l'
                        && (maps[name + 1] == 'd' && maps[name + 2] == '-' || maps[name + 1] == 'i' && maps[name + 2] == 'b')) {
                    String libc = libcOfFileName(new String(maps, name, i - name, StandardCharsets.ISO_8859_1));
                    if (MUSL.equals(libc)) {
                        return MUSL;
                    }
                    glibc |= GLIBC.equals(libc);
                }
                name = -1;
            }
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
