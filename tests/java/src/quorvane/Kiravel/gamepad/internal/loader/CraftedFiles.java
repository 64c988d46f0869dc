package quorvane.Kiravel.gamepad.internal.loader;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;

/**
 * Files made to cost a header checker as much as they can: each asks for far more work than the
 * real library needs, and a checker that does what the headers say runs out of time or memory.
 */
final class CraftedFiles {
    private CraftedFiles() {
    }

    private static ByteBuffer elf(byte[] bytes) {
        return ByteBuffer.wrap(bytes).order(ByteOrder.LITTLE_ENDIAN);
    }

    private static int align(int at) {
        return (at + 7) & ~7;
    }

    /** The header of the first section of an ELF type (6 dynamic, 11 dynamic symbols). */
    static int sectionHeader(ByteBuffer elf, int type) {
        int headers = (int) elf.getLong(40);
        for (int s = 0; s < elf.getShort(60); s++) {
            if (elf.getInt(headers + 64 * s + 4) == type) {
                return headers + 64 * s;
            }
        }
        throw new AssertionError("no section of type " + type);
    }

    /**
     * The library with 65,535 section headers after it, each a copy of its dynamic section's
     * pointing at one dynamic section of 16,384 NEEDED entries: a checker that reads every
     * dynamic section in full collects a billion names.
     */
    static Path manySectionHeaders(Path library, Path to) throws IOException {
        byte[] original = Files.readAllBytes(library);
        int table = align(original.length);
        int needed = table + 64 * 0xffff;
        int entries = 16384;
        byte[] bytes = Arrays.copyOf(original, needed + 16 * entries);
        ByteBuffer elf = elf(bytes);
        for (int e = 0; e < entries; e++) {
            elf.putLong(needed + 16 * e, 1); // DT_NEEDED, naming the empty string at the table's start
        }
        int dynamic = sectionHeader(elf, 6);
        elf.putLong(dynamic + 24, needed).putLong(dynamic + 32, 16L * entries);
        for (int s = 0; s < 0xffff; s++) {
            System.arraycopy(bytes, dynamic, bytes, table + 64 * s, 64);
        }
        elf.putLong(40, table).putShort(60, (short) 0xffff);
        return Files.write(to, bytes);
    }

    /**
     * The library with its dynamic section moved to the end and grown to {@code before} NEEDED
     * entries naming the empty string, then one naming {@code name} (written after them): a
     * checker that reads past its cap of entries finds that name.
     */
    static Path neededAfter(Path library, Path to, int before, String name) throws IOException {
        byte[] original = Files.readAllBytes(library);
        int table = align(original.length);
        int text = table + 16 * (before + 2);
        byte[] bytes = Arrays.copyOf(original, text + name.length() + 1);
        ByteBuffer elf = elf(bytes);
        int dynamic = sectionHeader(elf, 6);
        int strings = (int) elf.getLong((int) elf.getLong(40) + 64 * elf.getInt(dynamic + 40) + 24);
        for (int e = 0; e < before; e++) {
            elf.putLong(table + 16 * e, 1).putLong(table + 16 * e + 8, 0); // offset 0: the string table's leading ""
        }
        elf.putLong(table + 16 * before, 1).putLong(table + 16 * before + 8, text - strings);
        elf.putLong(table + 16 * (before + 1), 0); // DT_NULL
        System.arraycopy(name.getBytes(StandardCharsets.US_ASCII), 0, bytes, text, name.length());
        elf.putLong(dynamic + 24, table).putLong(dynamic + 32, 16L * (before + 2));
        return Files.write(to, bytes);
    }

    /**
     * The library with its dynamic string table copied to its end and pointed at there, placed so
     * that {@code name} starts {@code before} bytes ahead of a multiple of {@code window}: the
     * name is read across a window's edge. A {@code change} of 0 or more alters the name's byte
     * at that index.
     */
    static Path nameAcrossAnEdge(Path library, Path to, String name, int window, int before, int change)
            throws IOException {
        byte[] original = Files.readAllBytes(library);
        ByteBuffer elf = elf(original);
        int symbols = sectionHeader(elf, 11);
        int link = (int) elf.getLong(40) + 64 * elf.getInt(symbols + 40);
        int strings = (int) elf.getLong(link + 24);
        int length = (int) elf.getLong(link + 32);
        byte[] wanted = (name + "\0").getBytes(StandardCharsets.US_ASCII);
        int offset = -1;
        for (int at = strings; offset < 0 && at + wanted.length <= strings + length; at++) {
            if (Arrays.equals(original, at, at + wanted.length, wanted, 0, wanted.length)) {
                offset = at - strings;
            }
        }
        if (offset < 0) {
            throw new AssertionError("no name " + name + " in the dynamic string table");
        }
        int edge = (original.length / window + 2) * window;
        int table = edge - before - offset;
        byte[] bytes = Arrays.copyOf(original, table + length);
        System.arraycopy(original, strings, bytes, table, length);
        if (change >= 0) {
            bytes[table + offset + change] ^= 0x20;
        }
        elf(bytes).putLong(link + 24, table);
        return Files.write(to, bytes);
    }

    /**
     * The library grown to the largest size the checker reads, its dynamic symbol table moved
     * to the end: {@code symbols} defined global symbols (or as many as fit, for a negative
     * count), each named by the same run of 'A's that fills the rest of the file.
     */
    static Path hugeSymbolTable(Path library, Path to, int symbols) throws IOException {
        byte[] original = Files.readAllBytes(library);
        byte[] bytes = Arrays.copyOf(original, (int) LibraryFile.MAX_SIZE);
        ByteBuffer elf = elf(bytes);
        int table = align(original.length);
        int count = symbols < 0 ? (bytes.length - table) / 24 - 1 : symbols;
        int name = table + 24 * count;
        Arrays.fill(bytes, name, bytes.length, (byte) 'A');
        int header = sectionHeader(elf, 11);
        int strings = (int) elf.getLong((int) elf.getLong(40) + 64 * elf.getInt(header + 40) + 24);
        for (int s = 0; s < count; s++) {
            int at = table + 24 * s;
            elf.putInt(at, name - strings).put(at + 4, (byte) 0x12).putShort(at + 6, (short) 1);
        }
        elf.putLong(header + 24, table).putLong(header + 32, 24L * count);
        return Files.write(to, bytes);
    }

    /**
     * The bridge's DLL grown to {@code size} bytes, its export section with it: {@code names}
     * export names, each the same run of 'A's that fills the rest of the file.
     */
    static Path hugeExportTable(Path to, int size, int names) throws IOException {
        byte[] bytes = Arrays.copyOf(PeFiles.bridge(), size);
        ByteBuffer pe = elf(bytes);
        int section = size - PeFiles.EXPORTS;
        pe.putInt(PeFiles.SECTION_TABLE + 8, section).putInt(PeFiles.SECTION_TABLE + 16, section);
        pe.putInt(PeFiles.OPTIONAL + 116, section);
        int pointers = PeFiles.EXPORTS + 40;
        int name = pointers + 4 * Math.min(names, (size - pointers) / 4 - 1);
        Arrays.fill(bytes, name, size, (byte) 'A');
        pe.putInt(PeFiles.EXPORTS + 24, names);
        for (int i = 0, at = pointers; i < names && at < name; i++, at += 4) {
            pe.putInt(at, PeFiles.RVA + name - PeFiles.EXPORTS);
        }
        return Files.write(to, bytes);
    }
}
