package quorvane.Kiravel.gamepad;

import java.io.IOException;
import java.nio.BufferUnderflowException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.channels.FileChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.util.ArrayList;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Set;

/**
 * Tells from a file's ELF headers, before the JVM is asked to load it, whether it can be this
 * JVM's bridge: a regular file, a 64-bit little-endian shared object for the machine the JVM
 * runs on (x86-64 or aarch64), built for the C library the JVM runs on (as its NEEDED entries
 * name it), exporting all eight entry points. The JVM's own message for each of these cases
 * misleads or comes too late: "invalid ELF header" for the other C library's build, "wrong ELF
 * class" or "cannot open shared object file" for another machine's, a stack guard warning for a
 * directory or a text file, and nothing at all for a real library that is not the bridge.
 */
final class LibraryFile {
    /** The entry points the JVM binds the host class's natives to. */
    static final List<String> ENTRY_POINTS = List.of("start", "stop", "poll", "name",
            "pretendPlug", "pretendButton", "pretendAxis", "pretendUnplug").stream()
            .map(method -> "Java_quorvane_Kiravel_gamepad_DesktopGamepads_" + method).toList();

    private static final int ELF_HEADER_SIZE = 64;
    /** Far above the library's few MiB: a larger file is not worth reading to find out. */
    private static final long MAX_SIZE = 64L << 20;
    private static final int ELFCLASS64 = 2;
    private static final int ELFDATA2LSB = 1;
    private static final int ET_DYN = 3;
    private static final int EM_X86_64 = 62;
    private static final int EM_AARCH64 = 183;
    private static final int SHT_DYNAMIC = 6;
    private static final int SHT_DYNSYM = 11;
    private static final long DT_NEEDED = 1;
    private static final int SHN_UNDEF = 0;
    private static final int STB_GLOBAL = 1;
    private static final int STB_WEAK = 2;

    private LibraryFile() {
    }

    /**
     * Why {@code file} cannot be loaded as the bridge by a JVM of the given architecture and C
     * library, or null when nothing stands against it.
     */
    static String problem(Path file, NativeLoader.Target running) {
        if (!Files.exists(file)) {
            return "no such file";
        }
        if (Files.isDirectory(file)) {
            return "a directory, not the library file";
        }
        if (!Files.isRegularFile(file)) {
            return "not a regular file";
        }
        ByteBuffer elf;
        try (FileChannel channel = FileChannel.open(file, StandardOpenOption.READ)) {
            if (channel.size() > MAX_SIZE) {
                return "a file of " + channel.size() + " bytes, far too large to be the library";
            }
            // Read, not mapped: a mapping would stay in the process until the buffer is collected.
            elf = ByteBuffer.allocate((int) channel.size()).order(ByteOrder.LITTLE_ENDIAN);
            while (elf.hasRemaining() && channel.read(elf) >= 0) {
                // reads until the buffer is full
            }
            elf.flip();
        } catch (IOException e) {
            return "cannot be read: " + e.getMessage();
        }
        try {
            return problem(elf, running);
        } catch (BufferUnderflowException | IndexOutOfBoundsException | IllegalArgumentException e) {
            return "a damaged ELF file: its headers point past its end";
        }
    }

    private static String problem(ByteBuffer elf, NativeLoader.Target running) {
        if (elf.limit() < ELF_HEADER_SIZE || elf.getInt(0) != 0x464c457f) {
            return "not an ELF file, so not a shared library";
        }
        String runsOn = running.arch() == null ? running.osArch() : machineName(running.arch());
        int machine = elf.getShort(18) & 0xFFFF;
        String builtArch = elf.get(4) == ELFCLASS64 && elf.get(5) == ELFDATA2LSB ? archOfMachine(machine) : null;
        if (builtArch == null) {
            return "an ELF file for another machine (" + (elf.get(4) == ELFCLASS64 ? "64" : "32")
                    + "-bit, machine " + machine + "), not for " + runsOn;
        }
        if (!builtArch.equals(running.arch())) {
            return "built for " + machineName(builtArch) + ", but this JVM runs on " + runsOn
                    + (running.arch() == null ? ", for which there is no build" : ": use the " + runsOn + " build");
        }
        if ((elf.getShort(16) & 0xFFFF) != ET_DYN) {
            return "an ELF file but not a shared library";
        }
        Sections sections = new Sections(elf);
        String builtFor = libcOfNeeded(sections.strings(SHT_DYNAMIC, DT_NEEDED));
        String runningLibc = running.libc();
        if (builtFor != null && runningLibc != null && !builtFor.equals(runningLibc)) {
            return "built for " + builtFor + ", but this JVM runs on " + runningLibc
                    + ": use the " + runningLibc + " build";
        }
        Set<String> missing = new LinkedHashSet<>(ENTRY_POINTS);
        missing.removeAll(sections.definedSymbols());
        if (missing.size() == ENTRY_POINTS.size()) {
            return "a shared library, but not this one: it exports none of the eight entry points";
        }
        if (!missing.isEmpty()) {
            return "a shared library that lacks the entry points " + String.join(", ", missing)
                    + ": an older or damaged build";
        }
        return null;
    }

    /** The architecture of an ELF machine number, as {@link NativeLoader#archOf} names it, or null. */
    static String archOfMachine(int machine) {
        return switch (machine) {
            case EM_X86_64 -> NativeLoader.X86_64;
            case EM_AARCH64 -> NativeLoader.AARCH64;
            default -> null;
        };
    }

    /** How messages name an architecture: "x86-64", "aarch64". */
    static String machineName(String arch) {
        return arch.equals(NativeLoader.X86_64) ? "x86-64" : arch;
    }

    /** The C library that a list of NEEDED names asks for, or null when none of them names one. */
    static String libcOfNeeded(List<String> needed) {
        for (String name : needed) {
            String libc = NativeLoader.libcOfFileName(name);
            if (libc != null) {
                return libc;
            }
        }
        return null;
    }

    /** The section headers of a 64-bit little-endian ELF file. */
    private static final class Sections {
        private final ByteBuffer elf;
        private final long offset;
        private final int count;
        private final int size;

        Sections(ByteBuffer elf) {
            this.elf = elf;
            offset = elf.getLong(40);
            size = elf.getShort(58) & 0xFFFF;
            count = elf.getShort(60) & 0xFFFF;
        }

        private int header(int index) {
            return Math.toIntExact(offset + (long) index * size);
        }

        private int type(int index) {
            return elf.getInt(header(index) + 4);
        }

        private int fileOffset(int index) {
            return Math.toIntExact(elf.getLong(header(index) + 24));
        }

        private int length(int index) {
            return Math.toIntExact(elf.getLong(header(index) + 32));
        }

        private int link(int index) {
            return elf.getInt(header(index) + 40);
        }

        /** The zero-terminated string at {@code at} in the string table of section {@code table}. */
        private String string(int table, long at) {
            int start = fileOffset(table) + Math.toIntExact(at);
            int end = start;
            while (elf.get(end) != 0) {
                end++;
            }
            byte[] bytes = new byte[end - start];
            elf.get(start, bytes);
            return new String(bytes, StandardCharsets.ISO_8859_1);
        }

        /** The strings that the entries of tag {@code tag} point at, in sections of type {@code type}. */
        List<String> strings(int type, long tag) {
            List<String> found = new ArrayList<>();
            for (int s = 0; s < count; s++) {
                if (type(s) != type) {
                    continue;
                }
                for (int entry = fileOffset(s); entry + 16 <= fileOffset(s) + length(s); entry += 16) {
                    if (elf.getLong(entry) == tag) {
                        found.add(string(link(s), elf.getLong(entry + 8)));
                    }
                }
            }
            return found;
        }

        /** Names of the symbols the dynamic symbol table defines (rather than imports). */
        Set<String> definedSymbols() {
            Set<String> found = new LinkedHashSet<>();
            for (int s = 0; s < count; s++) {
                if (type(s) != SHT_DYNSYM) {
                    continue;
                }
                for (int symbol = fileOffset(s); symbol + 24 <= fileOffset(s) + length(s); symbol += 24) {
                    int binding = (elf.get(symbol + 4) & 0xFF) >> 4;
                    boolean global = binding == STB_GLOBAL || binding == STB_WEAK;
                    if (global && (elf.getShort(symbol + 6) & 0xFFFF) != SHN_UNDEF) {
                        found.add(string(link(s), elf.getInt(symbol) & 0xFFFFFFFFL));
                    }
                }
            }
            return found;
        }
    }
}
