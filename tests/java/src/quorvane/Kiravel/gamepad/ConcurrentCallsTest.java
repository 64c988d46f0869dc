package quorvane.Kiravel.gamepad;

import quorvane.Kiravel.gamepad.internal.loader.NativeLoader;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.util.List;
import java.util.Map;
import org.junit.jupiter.api.Test;

/** Calls from several threads at once are made one at a time by the host class. */
class ConcurrentCallsTest {
    /**
     * In a fresh JVM under -Xcheck:jni, which ChildJvm fails on any warning, a crash (a nonzero
     * exit) or a hang (no exit within its time limit).
     */
    @Test
    void fourThreadsOnEveryEntryPointWithRestarts() throws Exception {
        String output = ChildJvm.run(List.of(ChildJvm.testClasses(), ChildJvm.jar()),
                Map.of(NativeLoader.LIBRARY_PROPERTY, ChildJvm.glibcLibrary().toString()), HammerProbe.class);
        assertEquals("done true\n", output);
    }
}
