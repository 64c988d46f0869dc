package quorvane.Kiravel.gamepad.internal.loader;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.util.stream.Stream;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** The jar's records of its natives: the lines the loader accepts, as sha256sum accepts them. */
class NativeRecordTest {
    private static final String NAME = "natives/linux-x86_64/glibc/libkiravel_gamepad.so";
    private static final String HASH = "341a9e9253b0b7314f0527317b63aec99b9fafbff0f64868af18e90ed3b48f4f";
    private static final String OTHER = "0".repeat(64);

    static Stream<Arguments> records() {
        return Stream.of(
                Arguments.of("as the build writes it", OTHER + "  natives/windows-x86_64/kiravel_gamepad.dll\n" + HASH + "  " + NAME + "\n", HASH),
                Arguments.of("in upper case", HASH.toUpperCase() + "  " + NAME + "\n", HASH),
                Arguments.of("with CRLF line ends", OTHER + "  x\r\n" + HASH + "  " + NAME + "\r\n", HASH),
                Arguments.of("with the binary marker", HASH + " *" + NAME + "\n", HASH),
                Arguments.of("without a final line end", HASH + "  " + NAME, HASH),
                Arguments.of("after an entry whose name ends in this one's", OTHER + "  extra/" + NAME + "\n" + HASH + "  " + NAME + "\n", HASH),
                Arguments.of("before an entry whose name ends in this one's", HASH + "  " + NAME + "\n" + OTHER + "  extra/" + NAME + "\n", HASH),
                Arguments.of("after an entry whose name holds this one's", OTHER + "  " + NAME + ".old\n" + HASH + "  " + NAME + "\n", HASH),
                Arguments.of("only under another name", HASH + "  extra/" + NAME + "\n", null),
                Arguments.of("with one space only", HASH + " " + NAME + "\n", null),
                Arguments.of("with a digit short", HASH.substring(1) + "  " + NAME + "\n", null),
                Arguments.of("with a character that is no hex digit", "g" + HASH.substring(1) + "  " + NAME + "\n", null),
                Arguments.of("with a digit of another script", "\u0663" + HASH.substring(1) + "  " + NAME + "\n", null),
                Arguments.of("with a full-width letter", "\uff21" + HASH.substring(1) + "  " + NAME + "\n", null),
                Arguments.of("empty", "", null));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("records")
    void recordsAreReadAsSha256sumReadsThem(String label, String sums, String recorded) {
        assertEquals(recorded, Unpacking.recordedHex(sums, NAME, Unpacking.SHA256_HEX));
    }

    static Stream<Arguments> crcRecords() {
        return Stream.of(
                Arguments.of("as the build writes it", OTHER + "  x\n0a814a77  " + NAME + "\n", "0a814a77"),
                Arguments.of("in upper case, with CRLF", "0A814A77  " + NAME + "\r\n", "0a814a77"),
                Arguments.of("a SHA-256 line", HASH + "  " + NAME + "\n", null),
                Arguments.of("with a digit short", "a814a77  " + NAME + "\n", null));
    }

    /** The CRC-32 record is read by the same rules, and a SHA-256 line is never taken for a CRC-32 one. */
    @ParameterizedTest(name = "{0}")
    @MethodSource("crcRecords")
    void crcRecordsAreReadAlike(String label, String sums, String recorded) {
        assertEquals(recorded, Unpacking.recordedHex(sums, NAME, Unpacking.CRC32_HEX));
    }
}
