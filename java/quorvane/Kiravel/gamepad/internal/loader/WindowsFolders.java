package quorvane.Kiravel.gamepad.internal.loader;

import java.io.IOException;
import java.nio.file.FileSystems;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.OpenOption;
import java.nio.file.Path;
import java.nio.file.attribute.AclEntry;
import java.nio.file.attribute.AclEntryFlag;
import java.nio.file.attribute.AclEntryPermission;
import java.nio.file.attribute.AclEntryType;
import java.nio.file.attribute.AclFileAttributeView;
import java.nio.file.attribute.BasicFileAttributes;
import java.nio.file.attribute.FileAttribute;
import java.nio.file.attribute.UserPrincipal;
import java.util.Collections;
import java.util.EnumSet;
import java.util.List;
import java.util.Set;

/**
 * {@link OwnFolders}' judgement where the file system has access lists instead of POSIX modes
 * (Windows): a folder is this user's alone when this user owns it and no entry of its list lets
 * anyone else change what it holds. Apart from the POSIX judgement, so that a Linux JVM never
 * loads these classes on its way to the native.
 */
final class WindowsFolders {
    private WindowsFolders() {
    }

    /**
     * An access list of this user alone, for a new directory ({@code inherited}: its files and
     * folders get it too) or file; none where this user's account cannot be looked up, so that
     * it inherits its parent's (the user's own temporary folder's, normally).
     */
    static FileAttribute<?>[] ownerOnly(boolean inherited) {
        Set<AclEntryFlag> flags = inherited ? EnumSet.of(AclEntryFlag.FILE_INHERIT, AclEntryFlag.DIRECTORY_INHERIT)
                : EnumSet.noneOf(AclEntryFlag.class);
        AclEntry entry;
        try {
            entry = AclEntry.newBuilder().setType(AclEntryType.ALLOW).setPrincipal(me())
                    .setPermissions(EnumSet.allOf(AclEntryPermission.class)).setFlags(flags).build();
        } catch (IOException | RuntimeException e) {
            return new FileAttribute<?>[0];
        }
        return new FileAttribute<?>[] {new FileAttribute<List<AclEntry>>() {
            @Override
            public String name() {
                return "acl:acl";
            }

            @Override
            public List<AclEntry> value() {
                return List.of(entry);
            }
        }};
    }

    private static UserPrincipal me() throws IOException {
        return FileSystems.getDefault().getUserPrincipalLookupService()
                .lookupPrincipalByName(System.getProperty("user.name"));
    }

    /**
     * The JDK's NOSHARE options, which deny others writing and deleting a file while it is open
     * (found by name, as they are not in the standard API).
     */
    static List<OpenOption> denyingOthers() {
        try {
            Class<?> extended = Class.forName("com.sun.nio.file.ExtendedOpenOption");
            return List.of((OpenOption) extended.getField("NOSHARE_WRITE").get(null),
                    (OpenOption) extended.getField("NOSHARE_DELETE").get(null));
        } catch (ReflectiveOperationException | LinkageError e) {
            // A runtime image without jdk.unsupported: the owner-only folder still keeps others out.
            return List.of();
        }
    }

    /** {@link OwnFolders#problem} by owner and access list. */
    static String problem(Path dir) {
        try {
            BasicFileAttributes basic = Files.readAttributes(dir, BasicFileAttributes.class, LinkOption.NOFOLLOW_LINKS);
            // Windows reports a junction as a directory that is also "other".
            if (basic.isSymbolicLink() || basic.isOther()) {
                return dir + " is a link";
            }
            if (!basic.isDirectory()) {
                return dir + " is not a directory";
            }
            return aclProblem(dir);
        } catch (IOException | RuntimeException e) {
            return dir + " cannot be examined: " + e;
        }
    }

    private static String aclProblem(Path dir) throws IOException {
        AclFileAttributeView view = Files.getFileAttributeView(dir, AclFileAttributeView.class, LinkOption.NOFOLLOW_LINKS);
        UserPrincipal owner = view.getOwner();
        UserPrincipal me = me();
        if (!owner.equals(me)) {
            return dir + " belongs to " + owner.getName() + ", not to this user";
        }
        Set<AclEntryPermission> changes = EnumSet.of(AclEntryPermission.WRITE_DATA, AclEntryPermission.APPEND_DATA,
                AclEntryPermission.DELETE_CHILD, AclEntryPermission.DELETE, AclEntryPermission.WRITE_ACL,
                AclEntryPermission.WRITE_OWNER);
        for (AclEntry entry : view.getAcl()) {
            if (entry.type() == AclEntryType.ALLOW && !entry.principal().equals(me)
                    && !Collections.disjoint(entry.permissions(), changes)) {
                return dir + " is writable by " + entry.principal().getName();
            }
        }
        return null;
    }
}
