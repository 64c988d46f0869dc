package quorvane.Kiravel.gamepad.internal.linux;

import static quorvane.Kiravel.gamepad.internal.linux.SmallFiles.field;
import static quorvane.Kiravel.gamepad.internal.linux.SmallFiles.idField;
import static quorvane.Kiravel.gamepad.internal.linux.SmallFiles.nameOf;
import static quorvane.Kiravel.gamepad.internal.linux.SmallFiles.parseId;
import static quorvane.Kiravel.gamepad.internal.linux.SmallFiles.read;
import static quorvane.Kiravel.gamepad.internal.linux.SmallFiles.words;

import java.nio.file.Path;

/**
 * This process's user and groups, from /proc/self/status, with the texts of /etc/passwd and
 * /etc/group (read once, for naming the nodes' owners and groups too).
 */
public record ProcessIdentity(int uid, int[] gids, boolean readsAnything, String user, String passwd, String groups) {
    /** The capabilities in /proc/self/status's CapEff that let a process read any file. */
    private static final long CAP_DAC_OVERRIDE = 1L << 1;
    private static final long CAP_DAC_READ_SEARCH = 1L << 2;

    public static ProcessIdentity of(Path root) {
        String status = read(root.resolve("proc/self/status"));
        // The file-system IDs (the fourth field) are what the kernel checks when opening a file.
        int uid = idField(field(status, "Uid:"), 3);
        int gid = idField(field(status, "Gid:"), 3);
        String groupsText = field(status, "Groups:");
        String[] words = groupsText == null ? new String[0] : words(groupsText);
        int[] gids = new int[words.length + 1];
        gids[0] = gid;
        for (int i = 0; i < words.length; i++) {
            gids[i + 1] = parseId(words[i]);
        }
        long capabilities = 0;
        String capEff = field(status, "CapEff:");
        if (capEff != null) {
            try {
                capabilities = Long.parseUnsignedLong(capEff, 16);
            } catch (NumberFormatException e) {
                capabilities = 0;
            }
        }
        boolean readsAnything = (capabilities & (CAP_DAC_OVERRIDE | CAP_DAC_READ_SEARCH)) != 0;
        String passwd = read(root.resolve("etc/passwd"));
        String name = nameOf(passwd, uid);
        return new ProcessIdentity(uid, gids, readsAnything, name != null ? name : uid >= 0 ? "user " + uid : "this user",
                passwd, read(root.resolve("etc/group")));
    }

    public boolean inGroup(int gid) {
        for (int g : gids) {
            if (g == gid && gid >= 0) {
                return true;
            }
        }
        return false;
    }
}
