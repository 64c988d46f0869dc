package quorvane.Kiravel.gamepad;

import static org.junit.jupiter.api.Assertions.assertFalse;

import java.io.IOException;
import java.io.StringReader;
import java.util.ArrayList;
import java.util.List;

/** What a GamepadState reads as, as plain values that compare equal when two states read the same. */
public final class StateSnapshot {
    private StateSnapshot() {
    }

    /** Everything the state reads as after an update: every slot, the count, the joined and left bits. */
    public static List<Object> of(GamepadState pads) {
        return List.of(allSlots(pads), pads.count(), pads.slotsJoined(), pads.slotsLeft());
    }

    /** Plays every update of a recording into a new state, with the state after each. */
    public static List<List<Object>> replayed(String recording) throws IOException {
        GamepadState pads = new GamepadState();
        List<List<Object>> frames = new ArrayList<>();
        try (GamepadReplay replay = new GamepadReplay(new StringReader(recording))) {
            while (replay.next(pads)) {
                frames.add(of(pads));
            }
            assertFalse(replay.next(pads), "a replay that has ended stays ended");
        }
        return frames;
    }

    /** Everything a slot reads as: ID, name, vendor, product, type, down, pressed, released, the six raw axes. */
    public static List<Object> slot(GamepadState pads, int slot) {
        List<Object> values = new ArrayList<>(List.of(pads.id(slot), String.valueOf(pads.name(slot)),
                pads.vendor(slot), pads.product(slot), pads.type(slot), pads.buttonsDown(slot),
                pads.buttonsPressed(slot), pads.buttonsReleased(slot), pads.isConnected(slot)));
        for (int axis = 0; axis < GamepadAxis.COUNT; axis++) {
            values.add(pads.rawAxis(slot, axis));
        }
        return values;
    }

    public static List<List<Object>> allSlots(GamepadState pads) {
        List<List<Object>> slots = new ArrayList<>();
        for (int slot = 0; slot < GamepadState.MAX_CONTROLLERS; slot++) {
            slots.add(slot(pads, slot));
        }
        return slots;
    }
}
