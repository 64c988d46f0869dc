package quorvane.Kiravel.gamepad.internal.loader;

import java.io.File;
import java.io.IOException;
import java.io.RandomAccessFile;
import java.io.UncheckedIOException;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Set;

/**
 * Tells from a file's headers, before the JVM is asked to load it, whether it can be this JVM's
 * bridge. On Linux: a 64-bit little-endian ELF shared object for the JVM's machine (x86-64 or
 * aarch64), built for the JVM's C library (as its NEEDED entries name it). On Windows: a PE DLL
 * for AMD64. Either way it must export all eight entry points. The JVM's own messages for these
 * cases mislead or come too late ("invalid ELF header" for the other C library's build, a stack
 * guard warning for a text file, nothing at all for a real library that is not the bridge).
 *
 * <p>Only the header fields these checks use are read, each through {@link #number}, which
 * refuses any read outside the file; so a damaged file yields a reason, never an exception. The
 * work is bounded whatever the file says: the first dynamic and dynamic-symbol sections only, at
 * most {@link #MAX_DYNAMIC_ENTRIES}, {@link #MAX_SYMBOLS} and {@link #MAX_EXPORT_NAMES} entries,
 * names cut at 255 bytes, and each scan stops once its answer is known. The file is read in
 * place, a window at a time, so the memory used is the same for any file.
 */
final class LibraryFile {
    /** The entry points the JVM binds the host class's natives to. */
    static final List<String> ENTRY_POINTS = entryPoints("start", "stop", "poll", "name",
            "pretendPlug", "pretendButton", "pretendAxis", "pretendUnplug");

    /** Far above the library's few MiB: a larger file is not worth reading to find out. */
    static final long MAX_SIZE = 64L << 20;
    /** The bridge has a few dozen dynamic entries and a few hundred dynamic symbols; eight exports. */
    static final int MAX_DYNAMIC_ENTRIES = 1024;
    static final int MAX_SYMBOLS = 4096;
    static final int MAX_EXPORT_NAMES = 4096;
    /** No name the checks look for is longer. */
    private static final int MAX_NAME = 255;
    /** The size of each of the two windows the file is read through. */
    static final int WINDOW = 8192;
    private static final long ELF_MAGIC = 0x464c457fL;
    private static final long MZ = 0x5a4d;
    private static final long PE_SIGNATURE = 0x4550;
    private static final int EM_X86_64 = 62;
    private static final int EM_AARCH64 = 183;
    private static final int ET_DYN = 3;
    private static final int SHT_DYNAMIC = 6;
    private static final int SHT_DYNSYM = 11;
    private static final int DT_NULL = 0;
    private static final int DT_NEEDED = 1;
    private static final int STB_GLOBAL = 1;
    private static final int STB_WEAK = 2;
    private static final int IMAGE_FILE_MACHINE_AMD64 = 0x8664;
    private static final int PE32_PLUS = 0x20b;
    private static final int IMAGE_FILE_DLL = 0x2000;
    /** The most sections the Windows loader accepts; it also bounds the work a file can ask for. */
    static final int PE_MAX_SECTIONS = 96;

    /** A read that would leave the file: the file is damaged. */
    private static final class Outside extends Exception {
        private static final long serialVersionUID = 1L;

        Outside() {
            super(null, null, false, false);
        }
    }

    /** The JNI names of the host class's natives; a plain loop, as this runs before the native is bound. */
    private static List<String> entryPoints(String... methods) {
        String[] names = new String[methods.length];
        for (int i = 0; i < methods.length; i++) {
            names[i] = "Java_quorvane_Kiravel_gamepad_DesktopGamepads_" + methods[i];
        }
        return List.of(names);
    }

    /** The file, read by position: through a channel held open, or else through a RandomAccessFile. */
    private final FileChannel channel;
    private final RandomAccessFile plain;
    private final long size;
    /**
     * Two windows on the file, each holding the bytes from its start on as far as its last read
     * filled it: one for the tables, one for the names they point to, so that reading a table's
     * entries and their names in turn does not make either read again.
     */
    private static final int TABLES = 0;
    private static final int NAMES = 1;
    private final ByteBuffer[] windows = {ByteBuffer.allocate(WINDOW), ByteBuffer.allocate(WINDOW)};
    private final long[] windowStarts = {-1, -1};

    private LibraryFile(FileChannel channel, RandomAccessFile plain, long size) {
        this.channel = channel;
        this.plain = plain;
        this.size = size;
        windows[TABLES].limit(0);
        windows[NAMES].limit(0);
    }

    /**
     * Why {@code file} cannot be loaded as the bridge by the given JVM, or null when nothing
     * stands against it.
     */
    static String problem(Path file, Platform running) {
        return problem(file.toFile(), running);
    }

    /**
     * {@link #problem(Path, Platform)} through java.io, whose classes the JVM has loaded already
     * (for the class path's jars): a file named by the user needs none of NIO's.
     */
    static String problem(File file, Platform running) {
        if (!file.exists()) {
            return "no such file";
        }
        if (file.isDirectory()) {
            return "a directory, not the library file";
        }
        if (!file.isFile()) {
            return "not a regular file";
        }
        try (RandomAccessFile plain = new RandomAccessFile(file, "r")) {
            return problem(null, plain, plain.length(), running);
        } catch (IOException e) {
            return "cannot be read: " + e.getMessage();
        }
    }

    /** {@link #problem(Path, Platform)} for a file already open (read by position, whatever its own). */
    static String problem(FileChannel channel, Platform running) throws IOException {
        return problem(channel, null, channel.size(), running);
    }

    private static String problem(FileChannel channel, RandomAccessFile plain, long size, Platform running)
            throws IOException {
        if (size > MAX_SIZE) {
            return "a file of " + size + " bytes, far too large to be the library";
        }
        try {
            return new LibraryFile(channel, plain, size).problem(running);
        } catch (UncheckedIOException e) {
            throw e.getCause();
        }
    }

    private String problem(Platform running) {
        boolean elf = starts(ELF_MAGIC, 4);
        boolean pe = starts(MZ, 2);
        try {
            if (running.windows()) {
                return elf ? "a Linux shared library, not a Windows DLL" : pe ? peProblem(running) : "not a PE file, so not a DLL";
            }
            return pe ? "a Windows DLL, not a Linux shared library" : elf ? elfProblem(running)
                    : "not an ELF file, so not a shared library";
        } catch (Outside e) {
            return "a damaged " + (elf ? "ELF" : "PE") + " file: its headers point outside it";
        }
    }

    private boolean starts(long magic, int width) {
        try {
            return number(0, width) == magic;
        } catch (Outside e) {
            return false;
        }
    }

    /** Fills {@code buffer} from the file at {@code at}, as far as the file goes. */
    private void read(ByteBuffer buffer, long at) {
        buffer.clear();
        try {
            if (channel != null) {
                while (buffer.hasRemaining() && channel.read(buffer, at + buffer.position()) > 0) {
                    // Until full or at the end.
                }
            } else {
                plain.seek(at);
                for (int n; buffer.hasRemaining() && (n = plain.read(buffer.array(), buffer.position(), buffer.remaining())) > 0; ) {
                    buffer.position(buffer.position() + n);
                }
            }
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
        buffer.flip();
    }

    /** The unsigned little-endian number of {@code width} (1 to 8) bytes at {@code at}, of a table. */
    private long number(long at, int width) throws Outside {
        return number(TABLES, at, width);
    }

    /** {@link #number(long, int)} through the window {@code which}. */
    private long number(int which, long at, int width) throws Outside {
        if (at < 0 || at > size - width) {
            throw new Outside();
        }
        // The window's own array, read directly: this runs hundreds of times in a cold JVM,
        // and every buffer call on the way costs it.
        return Platform.little(windows[which].array(), cover(which, at, width), width);
    }

    /**
     * Makes the window {@code which} hold the {@code length} bytes at {@code at}, which lie in
     * the file; returns where they start in its array. A new window starts at a multiple of its
     * size, so that reads near each other, forward or back, share it: a symbol table read from
     * its end costs a read or two rather than one per symbol. Only a span across such a
     * boundary starts a window at itself.
     */
    private int cover(int which, long at, int length) {
        ByteBuffer window = windows[which];
        long start = windowStarts[which];
        if (at < start || at + length > start + window.limit()) {
            long aligned = at - at % WINDOW;
            start = at + length <= aligned + WINDOW ? aligned : at;
            windowStarts[which] = start;
            read(window, start);
            if (window.limit() < at + length - start) {
                throw new UncheckedIOException(new IOException("it was cut short while being read"));
            }
        }
        return (int) (at - start);
    }

    /**
     * The zero-terminated string at {@code at}, cut at 255 bytes: no name the checks look for is
     * longer, and the cut bounds the work that a file of many long names can ask for.
     */
    private String string(long at) throws Outside {
        number(NAMES, at, 1);
        int length = (int) Math.min(MAX_NAME, size - at);
        int from = cover(NAMES, at, length);
        byte[] bytes = windows[NAMES].array();
        int end = from;
        while (end < from + length && bytes[end] != 0) {
            end++;
        }
        return new String(bytes, from, end - from, StandardCharsets.ISO_8859_1);
    }

    /**
     * Whether the string at {@code at} starts with "Java_", as every entry point does: most of a
     * library's symbols are passed over without making a String of their names.
     */
    private boolean startsWithJava(long at) throws Outside {
        String prefix = "Java_";
        for (int i = 0; i < prefix.length(); i++) {
            // A byte that differs (the terminating zero included) ends the comparison before the next is read.
            if (at + i >= size || number(NAMES, at + i, 1) != prefix.charAt(i)) {
                return false;
            }
        }
        return true;
    }

    /**
     * Why a file built for {@code builtArch} does not fit the JVM, or null when it does; a null
     * {@code builtArch} is a machine there is no build for, as {@code detail} describes it.
     */
    private static String machineProblem(String builtArch, String kind, String detail, Platform running) {
        String runsOn = running.arch() == null ? running.osArch() : machineName(running.arch());
        if (builtArch == null) {
            return kind + " for another machine (" + detail + "), not for " + runsOn;
        }
        if (!builtArch.equals(running.arch())) {
            return "built for " + machineName(builtArch) + ", but this JVM runs on " + runsOn
                    + (running.nativeDirectory() == null ? ", for which there is no build" : ": use the " + runsOn + " build");
        }
        return null;
    }

    private String elfProblem(Platform running) throws Outside {
        boolean wide = number(4, 1) == 2;
        boolean little = number(5, 1) == 1;
        int machine = (int) number(18, 2);
        String builtArch = wide && little ? archOfMachine(machine) : null;
        String misfit = machineProblem(builtArch, "an ELF file", (wide ? "64" : "32") + "-bit"
                + (little ? "" : " big-endian") + ", machine " + machine, running);
        if (misfit != null) {
            return misfit;
        }
        if (number(16, 2) != ET_DYN) {
            return "an ELF file but not a shared library";
        }
        // The first dynamic section's NEEDED entries and the first dynamic symbol table's defined
        // names, each section's strings in the string table its header links to; the linker
        // writes one of each, and more can only be there to make the check work.
        long headers = number(40, 8);
        long sections = number(60, 2);
        if (sections > 0) {
            number(headers + 64 * sections - 1, 1); // the table's last byte is in the file, so all of it is
        }
        long dynamic = -1;
        long symbols = -1;
        for (long s = 0; s < sections && (dynamic < 0 || symbols < 0); s++) {
            long header = headers + 64 * s;
            long type = number(header + 4, 4);
            if (type == SHT_DYNAMIC && dynamic < 0) {
                dynamic = header;
            } else if (type == SHT_DYNSYM && symbols < 0) {
                symbols = header;
            }
        }
        String builtFor = dynamic < 0 ? null : libcOfDynamic(headers, dynamic);
        String runningLibc = running.libc();
        if (builtFor != null && runningLibc != null && !builtFor.equals(runningLibc)) {
            return "built for " + builtFor + ", but this JVM runs on " + runningLibc + ": use the " + runningLibc + " build";
        }
        Set<String> defined = new LinkedHashSet<>();
        if (symbols >= 0) {
            long strings = stringTable(headers, symbols);
            long count = entries(symbols, 24);
            if (count > MAX_SYMBOLS) {
                return tooMany(count + " dynamic symbols");
            }
            // Read from the last symbol back: a linker puts the symbols a library defines after the
            // ones it imports (as its hash table needs), so the entry points come first this way,
            // and a cold JVM reads a few dozen fields rather than hundreds.
            long first = number(symbols + 24, 8);
            for (long i = count - 1, at = first + 24 * i; i >= 0 && defined.size() < ENTRY_POINTS.size(); i--, at -= 24) {
                // A symbol of global or weak binding with a section is one the library defines.
                long binding = number(at + 4, 1) >> 4;
                if ((binding == STB_GLOBAL || binding == STB_WEAK) && number(at + 6, 2) != 0
                        && startsWithJava(strings + number(at, 4))) {
                    String symbol = string(strings + number(at, 4));
                    if (ENTRY_POINTS.contains(symbol)) {
                        defined.add(symbol);
                    }
                }
            }
        }
        return exportProblem(defined);
    }

    /** How many entries of {@code width} bytes a section holds, once its last byte is known to be in the file. */
    private long entries(long header, int width) throws Outside {
        long start = number(header + 24, 8);
        long length = number(header + 32, 8);
        if (length != 0) {
            number(start + length - 1, 1); // the section's last byte is in the file, so all of it is
        }
        return length / width;
    }

    /** Where the string table that a section's header links to starts. */
    private long stringTable(long headers, long header) throws Outside {
        return number(headers + 64 * number(header + 40, 4) + 24, 8);
    }

    /** The C library the dynamic section's NEEDED entries name, or null when none within the cap does. */
    private String libcOfDynamic(long headers, long dynamic) throws Outside {
        long strings = stringTable(headers, dynamic);
        long count = Math.min(entries(dynamic, 16), MAX_DYNAMIC_ENTRIES);
        for (long i = 0, at = number(dynamic + 24, 8); i < count; i++, at += 16) {
            long tag = number(at, 8);
            if (tag == DT_NULL) {
                break;
            }
            if (tag == DT_NEEDED) {
                String libc = Platform.libcOfFileName(string(strings + number(at + 8, 8)));
                if (libc != null) {
                    return libc;
                }
            }
        }
        return null;
    }

    private static String tooMany(String what) {
        return "a shared library with " + what + ", far more than this one has: not this library";
    }

    private String peProblem(Platform running) throws Outside {
        long pe = number(0x3c, 4);
        if (number(pe, 4) != PE_SIGNATURE) {
            return "not a PE file, so not a DLL";
        }
        int machine = (int) number(pe + 4, 2);
        long options = pe + 24;
        boolean amd64 = machine == IMAGE_FILE_MACHINE_AMD64 && number(options, 2) == PE32_PLUS;
        String misfit = machineProblem(amd64 ? Platform.X86_64 : null,
                "a PE file", "machine 0x" + Integer.toHexString(machine), running);
        if (misfit != null) {
            return misfit;
        }
        if ((number(pe + 22, 2) & IMAGE_FILE_DLL) == 0) {
            return "a PE file but not a DLL";
        }
        int sections = (int) number(pe + 6, 2);
        if (sections > PE_MAX_SECTIONS) {
            return "a PE file of " + sections + " sections, more than Windows loads";
        }
        // The section table, read once: every name's address is looked up in it.
        long sectionTable = options + number(pe + 20, 2);
        long[] starts = new long[sections];
        long[] ends = new long[sections];
        long[] offsets = new long[sections];
        for (int s = 0; s < sections; s++) {
            long header = sectionTable + 40 * s;
            starts[s] = number(header + 12, 4);
            ends[s] = starts[s] + Math.max(number(header + 8, 4), number(header + 16, 4));
            offsets[s] = number(header + 20, 4);
        }
        Set<String> defined = new LinkedHashSet<>();
        // Data directory 0 is the export table; a DLL without one exports nothing.
        if (number(options + 108, 4) > 0 && number(options + 112, 4) != 0) {
            long exports = offsetOf(number(options + 112, 4), starts, ends, offsets);
            long names = offsetOf(number(exports + 32, 4), starts, ends, offsets);
            long count = number(exports + 24, 4);
            if (count > 0) {
                number(names + 4 * count - 1, 1); // the name table's last byte is in the file, so all of it is
            }
            if (count > MAX_EXPORT_NAMES) {
                return tooMany(count + " export names");
            }
            for (long i = 0; i < count && defined.size() < ENTRY_POINTS.size(); i++) {
                String export = string(offsetOf(number(names + 4 * i, 4), starts, ends, offsets));
                if (ENTRY_POINTS.contains(export)) {
                    defined.add(export);
                }
            }
        }
        return exportProblem(defined);
    }

    /** The file offset of a relative virtual address, from the section that holds it. */
    private static long offsetOf(long rva, long[] starts, long[] ends, long[] offsets) throws Outside {
        for (int s = 0; s < starts.length; s++) {
            if (rva >= starts[s] && rva < ends[s]) {
                return offsets[s] + rva - starts[s];
            }
        }
        throw new Outside();
    }

    private static String exportProblem(Set<String> defined) {
        // Only entry points are collected: all of them there is the usual answer, found at once.
        if (defined.size() == ENTRY_POINTS.size()) {
            return null;
        }
        Set<String> missing = new LinkedHashSet<>(ENTRY_POINTS);
        missing.removeAll(defined);
        if (missing.size() == ENTRY_POINTS.size()) {
            return "a shared library, but not this one: it exports none of the eight entry points";
        }
        if (!missing.isEmpty()) {
            return "a shared library that lacks the entry points " + String.join(", ", missing)
                    + ": an older or damaged build";
        }
        return null;
    }

    /** The architecture of an ELF machine number, as {@link Platform#archOf} names it, or null. */
    static String archOfMachine(int machine) {
        return switch (machine) {
            case EM_X86_64 -> Platform.X86_64;
            case EM_AARCH64 -> Platform.AARCH64;
            default -> null;
        };
    }

    /** How messages name an architecture: "x86-64", "aarch64". */
    static String machineName(String arch) {
        return arch.equals(Platform.X86_64) ? "x86-64" : arch;
    }

    /** The C library that a list of NEEDED names asks for, or null when none of them names one. */
    static String libcOfNeeded(List<String> needed) {
        for (String name : needed) {
            String libc = Platform.libcOfFileName(name);
            if (libc != null) {
                return libc;
            }
        }
        return null;
    }
}
