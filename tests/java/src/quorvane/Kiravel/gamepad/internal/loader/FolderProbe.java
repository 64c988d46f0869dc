package quorvane.Kiravel.gamepad.internal.loader;

/** Prints, for each folder named, why it is not this user's alone ("none" when it is). */
public final class FolderProbe {
    private FolderProbe() {
    }

    public static void main(String[] args) {
        for (String folder : args) {
            String problem = OwnFolders.problem(java.nio.file.Path.of(folder));
            System.out.println(problem == null ? "none" : problem);
        }
    }
}
