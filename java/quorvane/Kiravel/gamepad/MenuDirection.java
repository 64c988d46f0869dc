package quorvane.Kiravel.gamepad;

/** A step through a menu or a grid: one of four directions, or none. */
public enum MenuDirection {
    /** No direction. */
    NONE(0, 0),
    /** Up: the stick pushed away from the player, or d-pad up. */
    UP(0, -1),
    /** Down. */
    DOWN(0, 1),
    /** Left. */
    LEFT(-1, 0),
    /** Right. */
    RIGHT(1, 0);

    /** values() copies its array on every call; this one is made once. */
    private static final MenuDirection[] BY_ORDINAL = values();

    private final int dx;
    private final int dy;

    MenuDirection(int dx, int dy) {
        this.dx = dx;
        this.dy = dy;
    }

    /**
     * The step across.
     *
     * @return -1 for {@link #LEFT}, 1 for {@link #RIGHT}, otherwise 0
     */
    public int dx() {
        return dx;
    }

    /**
     * The step down a list, in SDL's sense of Y: positive is down.
     *
     * @return -1 for {@link #UP}, 1 for {@link #DOWN}, otherwise 0
     */
    public int dy() {
        return dy;
    }

    /** The direction whose ordinal is {@code ordinal}, without the copy values() makes. */
    static MenuDirection ofOrdinal(int ordinal) {
        return BY_ORDINAL[ordinal];
    }
}
