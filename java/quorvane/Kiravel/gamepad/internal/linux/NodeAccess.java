package quorvane.Kiravel.gamepad.internal.linux;

import static quorvane.Kiravel.gamepad.internal.linux.SmallFiles.nameOf;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Map;

/** Who may read a device node (when {@code known}), and whether this process may. */
public record NodeAccess(boolean readable, boolean known, int mode, int gid, String owner, String group) {
    /**
     * From the node's owner, group and mode against this process's IDs; where those say no,
     * the kernel's own answer ({@code access(2)}, which opens nothing) still counts with
     * {@code askKernel}, because desktop systems grant the logged-in user an ACL on the node.
     */
    public static NodeAccess of(Path node, ProcessIdentity me, boolean askKernel) {
        Map<String, Object> attributes;
        try {
            attributes = Files.readAttributes(node, "unix:mode,uid,gid");
        } catch (IOException | UnsupportedOperationException | IllegalArgumentException | SecurityException e) {
            return new NodeAccess(askKernel && Files.isReadable(node), false, 0, -1, "", "");
        }
        int mode = (Integer) attributes.get("mode") & 07777;
        int uid = (Integer) attributes.get("uid");
        int gid = (Integer) attributes.get("gid");
        boolean byMode = me.readsAnything()
                || (me.uid() == uid ? (mode & 0400) != 0 : me.inGroup(gid) ? (mode & 040) != 0 : (mode & 04) != 0);
        boolean readable = byMode || (askKernel && Files.isReadable(node));
        String owner = nameOf(me.passwd(), uid);
        String group = nameOf(me.groups(), gid);
        return new NodeAccess(readable, true, mode, gid, owner != null ? owner : "user " + uid,
                group != null ? group : "" + gid);
    }

    /** The mode as ls shows it, and in octal. */
    public String modeText() {
        StringBuilder text = new StringBuilder();
        String letters = "rwxrwxrwx";
        for (int bit = 0; bit < 9; bit++) {
            text.append((mode & (0400 >> bit)) != 0 ? letters.charAt(bit) : '-');
        }
        return text + String.format(" (%04o)", mode);
    }
}
