package quorvane.Kiravel.gamepad;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Locale;
import java.util.Set;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import javax.tools.Diagnostic;
import javax.tools.DiagnosticCollector;
import javax.tools.JavaCompiler;
import javax.tools.JavaFileObject;
import javax.tools.StandardJavaFileManager;
import javax.tools.ToolProvider;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The README and the pages of docs/: every Java block compiles against the jar, and every link lands. */
class DocBlocksTest {
    /**
     * What the pages' fragments take from the game around them: its loop flag, its state and its
     * own methods. A block's lines become the body of a method of a subclass, as written, except
     * that a line of "..." (the game's own code, left out) becomes a comment.
     */
    private static final String GAME = String.join("\n",
            "package docblock;",
            "import quorvane.Kiravel.gamepad.*;",
            "import java.nio.file.Path;",
            "import java.util.logging.Logger;",
            "abstract class Game {",
            "    interface Step { void step(GamepadState state); }",
            "    boolean running;",
            "    boolean inMenu;",
            "    boolean diagnosed;",
            "    int slot;",
            "    int selected;",
            "    int page;",
            "    float secondsSinceStart;",
            "    GamepadState pads = new GamepadState();",
            "    Logger log = Logger.getLogger(\"game\");",
            "    Step game;",
            "    void jump() {}",
            "    void pause(String why) {}",
            "    void show(String what) {}",
            "    void showToPlayer(String text) {}",
            "}",
            "");

    private static String source(String name, List<String> lines) {
        StringBuilder imports = new StringBuilder();
        StringBuilder body = new StringBuilder();
        for (String line : lines) {
            if (line.startsWith("import ")) {
                imports.append(line).append('\n');
            } else {
                body.append(line.strip().equals("...") ? "// ..." : line).append('\n');
            }
        }
        return "package docblock;\nimport quorvane.Kiravel.gamepad.*;\nimport java.nio.file.Path;\n" + imports
                + "final class " + name + " extends Game {\n    void block() throws Exception {\n" + body + "    }\n}\n";
    }

    @Test
    void everyJavaBlockCompilesAgainstTheJar(@TempDir Path dir) throws IOException {
        // What compiles does not depend on the machine: the host's JVMs check it, an emulated one need not.
        assumeTrue(System.getProperty("kiravel.test.launcher", "").isBlank(), "an emulated JVM: the host's JVMs compile the pages");
        List<DocBlocks.Block> blocks = new ArrayList<>();
        for (Path page : DocBlocks.pages()) {
            for (DocBlocks.Block block : DocBlocks.of(page)) {
                if (block.language().equals("java")) {
                    blocks.add(block);
                }
            }
        }
        // The loop, the records, the pretend pad, record and replay, labels, the diagnosis, load().
        assertTrue(blocks.size() >= 8, "only " + blocks.size() + " Java blocks in the pages");
        Path sources = dir.resolve("src/docblock");
        Files.createDirectories(sources);
        List<Path> files = new ArrayList<>();
        files.add(Files.writeString(sources.resolve("Game.java"), GAME));
        for (int i = 0; i < blocks.size(); i++) {
            files.add(Files.writeString(sources.resolve("Block" + i + ".java"), source("Block" + i, blocks.get(i).lines())));
        }
        JavaCompiler javac = ToolProvider.getSystemJavaCompiler();
        assertNotNull(javac, "the tests run on a JDK");
        DiagnosticCollector<JavaFileObject> diagnostics = new DiagnosticCollector<>();
        boolean compiled;
        // The blocks were written as UTF-8; without a charset javac would read them in the locale's.
        try (StandardJavaFileManager files17 = javac.getStandardFileManager(diagnostics, Locale.ROOT, StandardCharsets.UTF_8)) {
            compiled = javac.getTask(null, files17, diagnostics,
                    List.of("--release", "17", "-proc:none", "-cp", System.getProperty("kiravel.test.jar"),
                            "-d", dir.resolve("classes").toString()),
                    null, files17.getJavaFileObjectsFromPaths(files)).call();
        }
        StringBuilder errors = new StringBuilder();
        for (Diagnostic<? extends JavaFileObject> error : diagnostics.getDiagnostics()) {
            if (error.getKind() != Diagnostic.Kind.ERROR) {
                continue;
            }
            String file = error.getSource() == null ? "" : Path.of(error.getSource().toUri()).getFileName().toString();
            Matcher number = Pattern.compile("Block(\\d+)\\.java").matcher(file);
            String where = number.matches() ? blocks.get(Integer.parseInt(number.group(1))).where() : file;
            errors.append("\n").append(where).append(": ").append(error.getMessage(Locale.ROOT));
        }
        assertTrue(compiled && errors.length() == 0, "Java blocks that do not compile:" + errors);
    }

    private static final Pattern LINK = Pattern.compile("\\]\\(([^)\\s]+)\\)");

    /** The anchor a heading gets: lower case, punctuation other than '-' and '_' dropped, spaces as '-'. */
    static String anchor(String heading) {
        return heading.strip().toLowerCase(Locale.ROOT).replaceAll("[^\\p{L}\\p{N} _-]", "").replace(' ', '-');
    }

    @Test
    void anchorsAreMadeAsTheHostsMakeThem() {
        String[][] cases = {
            {"No controller?", "no-controller"},
            {"Native access on JDK 24 and later", "native-access-on-jdk-24-and-later"},
            {"The game loop and GamepadState", "the-game-loop-and-gamepadstate"},
            {"Your own mappings and a newer SDL", "your-own-mappings-and-a-newer-sdl"},
        };
        for (String[] c : cases) {
            assertEquals(c[1], anchor(c[0]), c[0]);
        }
    }

    @Test
    void everyLinkBetweenPagesLands() throws IOException {
        List<Path> pages = DocBlocks.pages();
        StringBuilder broken = new StringBuilder();
        int links = 0;
        for (Path page : pages) {
            String text = withoutBlocks(Files.readAllLines(page));
            Matcher link = LINK.matcher(text);
            while (link.find()) {
                String target = link.group(1);
                if (target.matches("^[a-z]+:.*")) {
                    continue; // a web address, not a page of ours
                }
                links++;
                int hash = target.indexOf('#');
                Path file = hash == 0 ? page : page.resolveSibling(hash < 0 ? target : target.substring(0, hash)).normalize();
                if (!Files.exists(file)) {
                    broken.append("\n").append(page.getFileName()).append(": ").append(target).append(" (no such file)");
                } else if (hash >= 0 && !anchors(file).contains(target.substring(hash + 1))) {
                    broken.append("\n").append(page.getFileName()).append(": ").append(target).append(" (no such heading)");
                }
            }
        }
        assertTrue(links > 20, "only " + links + " links between the pages");
        assertTrue(broken.length() == 0, "links that land nowhere:" + broken);
    }

    private static String withoutBlocks(List<String> lines) {
        StringBuilder text = new StringBuilder();
        boolean inBlock = false;
        for (String line : lines) {
            if (line.startsWith("```")) {
                inBlock = !inBlock;
            } else if (!inBlock) {
                text.append(line).append('\n');
            }
        }
        return text.toString();
    }

    private static Set<String> anchors(Path page) throws IOException {
        if (!page.toString().endsWith(".md")) {
            return Set.of();
        }
        Set<String> anchors = new HashSet<>();
        boolean inBlock = false;
        for (String line : Files.readAllLines(page)) {
            if (line.startsWith("```")) {
                inBlock = !inBlock;
            } else if (!inBlock && line.startsWith("#")) {
                anchors.add(anchor(line.replaceFirst("^#+", "")));
            }
        }
        return anchors;
    }
}
