package quorvane.Kiravel.gamepad.internal.loader;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.util.HexFormat;
import java.util.Random;
import java.util.stream.Stream;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.junit.jupiter.params.provider.ValueSource;

/** The jar's record of its natives: the digest the loader computes, and the lines it accepts as sha256sum does. */
class NativeRecordTest {
    private static final String NAME = "natives/linux-x86_64/glibc/libkiravel_gamepad.so";
    private static final String HASH = "341a9e9253b0b7314f0527317b63aec99b9fafbff0f64868af18e90ed3b48f4f";
    private static final String OTHER = "0".repeat(64);

    /**
     * Every length around the block and padding bounds, fed in pieces of every size class, gives
     * the JDK's SHA-256.
     */
    @ParameterizedTest(name = "{0} bytes")
    @ValueSource(ints = {0, 1, 3, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129, 1000, 65_536 + 17, 300_001})
    void theDigestIsSha256(int length) throws NoSuchAlgorithmException {
        byte[] bytes = new byte[length];
        new Random(length).nextBytes(bytes);
        String expected = HexFormat.of().formatHex(MessageDigest.getInstance("SHA-256").digest(bytes));
        for (int piece : new int[] {1, 7, 64, 65, 4096, Math.max(1, length)}) {
            Sha256 digest = new Sha256();
            for (int at = 0; at < length; at += piece) {
                digest.update(bytes, at, Math.min(piece, length - at));
            }
            assertEquals(expected, digest.hex(), "pieces of " + piece);
        }
    }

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
        assertEquals(recorded, Unpacking.recordedSha256(sums, NAME));
    }
}
