package quorvane.Kiravel.gamepad;

/** A gamepad's two sticks, each a pair of axes, X then Y. Nothing here needs the native library. */
public enum PadStick {
    /** The left stick: {@link PadAxis#LEFTX} and {@link PadAxis#LEFTY}. */
    LEFT(PadAxis.LEFTX, PadAxis.LEFTY),
    /** The right stick: {@link PadAxis#RIGHTX} and {@link PadAxis#RIGHTY}. */
    RIGHT(PadAxis.RIGHTX, PadAxis.RIGHTY);

    private final PadAxis x;
    private final PadAxis y;

    PadStick(PadAxis x, PadAxis y) {
        this.x = x;
        this.y = y;
    }

    /**
     * The stick's horizontal axis.
     *
     * @return negative left, positive right
     */
    public PadAxis x() {
        return x;
    }

    /**
     * The stick's vertical axis.
     *
     * @return negative up, positive down (SDL's convention)
     */
    public PadAxis y() {
        return y;
    }
}
