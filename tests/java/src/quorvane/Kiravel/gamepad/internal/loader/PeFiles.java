package quorvane.Kiravel.gamepad.internal.loader;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;
import java.util.List;

/**
 * Small synthetic PE files as the PE/COFF format lays them out: the DOS stub's pointer, the COFF
 * header, a PE32+ optional header with 16 data directories, and one section that holds the
 * export directory, its name pointer table and the names (followed, where asked, by empty ones).
 */
final class PeFiles {
    static final int AMD64 = 0x8664;
    static final int I386 = 0x14c;
    static final int PE32 = 0x10b;
    static final int PE32_PLUS = 0x20b;
    static final int DLL = 0x2000 | 0x0002;
    static final int EXE = 0x0002;
    /** Where the COFF header's fields are. */
    static final int COFF = 0x44;
    /** Where the optional header starts; data directory 0 (exports) is at 112 within it. */
    static final int OPTIONAL = 0x58;
    /** Where the export directory is in the file, past room for 97 section headers; the section maps RVA 0x1000 here. */
    static final int EXPORTS = 0x1200;
    static final int SECTION_TABLE = OPTIONAL + 240;
    static final int RVA = 0x1000;

    private PeFiles() {
    }

    /** The eight entry points, as the bridge's DLL exports them. */
    static byte[] bridge() {
        return dll(AMD64, PE32_PLUS, DLL, LibraryFile.ENTRY_POINTS);
    }

    static byte[] dll(int machine, int magic, int characteristics, List<String> exports) {
        return dll(machine, magic, characteristics, exports, 1);
    }

    static byte[] dll(int machine, int magic, int characteristics, List<String> exports, int sections) {
        ByteBuffer pe = ByteBuffer.allocate(EXPORTS + 0xe00).order(ByteOrder.LITTLE_ENDIAN);
        pe.putShort(0, (short) 0x5a4d).putInt(0x3c, 0x40).putInt(0x40, 0x4550);
        pe.putShort(COFF, (short) machine).putShort(COFF + 2, (short) sections).putShort(COFF + 16, (short) 240)
                .putShort(COFF + 18, (short) characteristics);
        pe.putShort(OPTIONAL, (short) magic).putInt(OPTIONAL + 108, 16);
        pe.putInt(OPTIONAL + 112, RVA).putInt(OPTIONAL + 116, 0xe00);
        pe.put(SECTION_TABLE, ".edata".getBytes(StandardCharsets.US_ASCII));
        pe.putInt(SECTION_TABLE + 8, 0xe00).putInt(SECTION_TABLE + 12, RVA)
                .putInt(SECTION_TABLE + 16, 0xe00).putInt(SECTION_TABLE + 20, EXPORTS);
        int names = 40;
        int strings = names + 4 * exports.size();
        pe.putInt(EXPORTS + 24, exports.size()).putInt(EXPORTS + 32, RVA + names);
        for (int i = 0; i < exports.size(); i++) {
            pe.putInt(EXPORTS + names + 4 * i, RVA + strings);
            byte[] name = exports.get(i).getBytes(StandardCharsets.US_ASCII);
            pe.put(EXPORTS + strings, name);
            strings += name.length + 1;
        }
        return pe.array();
    }
}
