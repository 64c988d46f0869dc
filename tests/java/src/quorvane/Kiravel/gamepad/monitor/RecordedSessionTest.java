package quorvane.Kiravel.gamepad.monitor;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.io.StringWriter;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;
import quorvane.Kiravel.gamepad.DesktopGamepads;
import quorvane.Kiravel.gamepad.GamepadAxis;
import quorvane.Kiravel.gamepad.GamepadRecorder;
import quorvane.Kiravel.gamepad.GamepadState;
import quorvane.Kiravel.gamepad.StateSnapshot;

/** The monitor's pretend session, recorded as --record does, and replayed update by update. */
class RecordedSessionTest {
    /** One pass of the monitor's loop, on a clock of the test's own so that the session runs at once. */
    private static final long PASS_NANOS = 1_000_000_000L / 60;

    @AfterEach
    void stopBridge() {
        DesktopGamepads.stop();
    }

    @Test
    void aReplayOfARecordedPretendSessionReadsTheSameAfterEveryUpdate() throws IOException {
        assertNull(DesktopGamepads.start());
        GamepadState pads = new GamepadState();
        StringWriter file = new StringWriter();
        GamepadRecorder recorder = new GamepadRecorder(file);
        pads.recordTo(recorder);
        MonitorState state = new MonitorState(pads);
        PretendSession session = new PretendSession();
        assertTrue(session.begin());
        int[] records = new int[64 * DesktopGamepads.RECORD_INTS];
        List<List<Object>> live = new ArrayList<>();
        boolean named = false;
        boolean pressed = false;
        boolean fullLeft = false;
        boolean joined = false;
        boolean left = false;
        long start = System.nanoTime();
        for (long pass = 0; pass < 60 * 60; pass++) {
            long now = start + pass * PASS_NANOS;
            if (session.finished(now)) {
                break;
            }
            session.advance(now);
            BridgeFeed.drain(records, state, session, null, now);
            live.add(StateSnapshot.of(pads));
            named |= "Pretend controller".equals(pads.name(0));
            pressed |= pads.buttonsPressed(0) != 0;
            fullLeft |= pads.rawAxis(0, GamepadAxis.LEFTX) <= -32767;
            joined |= pads.joined(0);
            left |= pads.left(0);
        }
        recorder.close();
        assertEquals(List.of(true, true, true, true, true, 0), List.of(named, pressed, fullLeft, joined, left, pads.count()),
                "the session: named, a press, the stick full left, joined, left, none at the end");

        assertEquals(live, StateSnapshot.replayed(file.toString()));
    }
}
