package quorvane.Kiravel.gamepad.bench;

/**
 * Bare SDL, the reference the bridge is measured against: each method runs a whole trial in C
 * over its own copy of the same static SDL build (see bench/raw_sdl.c).
 */
final class RawSdl {
    private RawSdl() {
    }

    /** SDL_Init(SDL_INIT_GAMEPAD). */
    static native boolean init();

    /** SDL_Quit. */
    static native void quit();

    /** SDL_PollEvent on an empty queue, {@code iterations} times; returns the events seen. */
    static native long idlePoll(int iterations);

    /**
     * One SDL_PollEvent on an empty queue in a JNI call per call, after GetArrayLength on
     * {@code out}: SDL's work with the fixed costs every call of the bridge's poll has.
     */
    static native int pollOnce(int[] out);

    /** {@link #pollOnce(int[])} synchronized on this class, as the bridge's natives are. */
    static synchronized native int pollOnceLocked(int[] out);

    /** Attaches, opens and settles a virtual gamepad described as the pretend controller. */
    static native boolean plug(int vendor, int product);

    /** Per iteration one axis change, then SDL_PollEvent until empty; returns gamepad events. */
    static native long roundTrip(int iterations);

    /** Per burst every input moved, then the queue drained; returns nanoseconds spent draining. */
    static native long drainBursts(int bursts);

    /** Gamepad events seen by the last {@link #drainBursts(int)}. */
    static native long records();
}
