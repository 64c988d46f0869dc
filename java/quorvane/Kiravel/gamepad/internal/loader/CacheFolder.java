package quorvane.Kiravel.gamepad.internal.loader;

import java.io.IOException;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;

/**
 * Where the jar's native goes on Linux when java.io.tmpdir is no safe place for it (a folder on
 * the way to it that others may write to and is not sticky): a {@code kiravel-gamepad} folder of
 * this user's alone in the user's cache folder. Apart from {@link OwnFolders}, as a start with a
 * safe java.io.tmpdir never needs it.
 */
final class CacheFolder {
    private CacheFolder() {
    }

    /**
     * The user's cache folder's {@code kiravel-gamepad} folder, as a real path, to unpack into
     * where {@code named} (java.io.tmpdir) is no safe place ({@code unsafe} says why); when that
     * folder is no safe place either, the reason says both and what to change.
     */
    static Path instead(String named, String unsafe, Path cacheHome) throws IOException {
        String cache;
        Path folder = null;
        if (cacheHome == null) {
            cache = "no cache folder (neither $XDG_CACHE_HOME nor user.home is set)";
        } else if (!cacheHome.isAbsolute()) {
            cache = cacheHome + " is a relative path (user.home is not an absolute path), which would name a folder"
                    + " in whatever the working directory is";
        } else {
            folder = ownCacheFolder(cacheHome);
            cache = folder == null ? cacheProblem(cacheHome) : OwnFolders.problem(folder);
        }
        if (cache == null) {
            return folder;
        }
        throw new IOException(named + " is no safe place for it: " + unsafe + ", so they could swap the library"
                + " before it loads; nor is the cache folder: " + cache + ". Point -Djava.io.tmpdir at a directory"
                + " only you can write to, or make that one sticky (chmod +t)");
    }

    /**
     * The cache folder the user's environment names ({@code $XDG_CACHE_HOME} when absolute, as
     * the XDG rules ask, else {@code user.home}'s {@code .cache}, which may be relative: refused
     * by {@link OwnFolders#root}), or null when it names none.
     */
    static Path cacheHome() {
        String xdg = System.getenv("XDG_CACHE_HOME");
        if (xdg != null && Paths.get(xdg).isAbsolute()) {
            return Paths.get(xdg);
        }
        String home = System.getProperty("user.home");
        return home == null || home.isEmpty() ? null : Paths.get(home, ".cache");
    }

    /**
     * The real path of {@code cacheHome}'s {@code kiravel-gamepad} folder, made unless it
     * exists, when every folder on the way to it is safe; null otherwise.
     */
    private static Path ownCacheFolder(Path cacheHome) {
        try {
            makeUnlessThere(cacheHome);
            Path real = cacheHome.toRealPath();
            if (OwnFolders.chainProblem(real) != null) {
                return null;
            }
            Path folder = real.resolve(OwnFolders.NAME);
            try {
                Files.createDirectory(folder, OwnFolders.ownerOnly());
                OwnFolders.undoUmask(folder);
            } catch (FileAlreadyExistsException e) {
                // Made by an earlier start; judged by the caller.
            }
            return folder;
        } catch (IOException | SecurityException e) {
            return null;
        }
    }

    /** Some JDKs' createDirectories refuses a link to a folder as already there: a folder there, linked or not, is left as it is. */
    private static void makeUnlessThere(Path dir) throws IOException {
        if (!Files.isDirectory(dir)) {
            Files.createDirectories(dir, OwnFolders.ownerOnly());
        }
    }

    /** Why the cache folder cannot hold the copy, once {@link #ownCacheFolder} found that it cannot. */
    private static String cacheProblem(Path cacheHome) {
        try {
            makeUnlessThere(cacheHome);
            Path real = cacheHome.toRealPath();
            String chain = OwnFolders.chainProblem(real);
            return chain != null ? chain : real.resolve(OwnFolders.NAME) + " cannot be made";
        } catch (IOException | SecurityException e) {
            return cacheHome.resolve(OwnFolders.NAME) + " cannot be made: " + e;
        }
    }
}
