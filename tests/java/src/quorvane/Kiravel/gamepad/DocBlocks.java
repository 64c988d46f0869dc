package quorvane.Kiravel.gamepad;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.stream.Stream;

/** The fenced code blocks of the README and of every page in docs/, as the tests read them. */
final class DocBlocks {
    /** One fenced block: the page it is on, the heading above it, its language and its lines. */
    record Block(Path page, String heading, String language, List<String> lines) {
        String where() {
            return page.getFileName() + " under \"" + heading + "\"";
        }
    }

    private DocBlocks() {
    }

    /** The README (kiravel.test.readme) and the pages of docs/ (kiravel.test.docs), in name order. */
    static List<Path> pages() throws IOException {
        List<Path> pages = new ArrayList<>();
        pages.add(Path.of(System.getProperty("kiravel.test.readme")));
        try (Stream<Path> docs = Files.list(Path.of(System.getProperty("kiravel.test.docs")))) {
            docs.filter(page -> page.toString().endsWith(".md")).sorted().forEach(pages::add);
        }
        return pages;
    }

    /** Every fenced block of one page, with the nearest heading above it. */
    static List<Block> of(Path page) throws IOException {
        List<Block> blocks = new ArrayList<>();
        String heading = "";
        List<String> lines = Files.readAllLines(page);
        for (int i = 0; i < lines.size(); i++) {
            String line = lines.get(i);
            if (line.startsWith("#")) {
                heading = line.replaceFirst("^#+ *", "");
            } else if (line.startsWith("```")) {
                int end = i + 1;
                while (end < lines.size() && !lines.get(end).startsWith("```")) {
                    end++;
                }
                if (end == lines.size()) {
                    throw new IllegalStateException(page + ": the block under \"" + heading + "\" is never closed");
                }
                blocks.add(new Block(page, heading, line.substring(3).trim(), List.copyOf(lines.subList(i + 1, end))));
                i = end;
            }
        }
        return blocks;
    }

    /** The first Java block under the heading of that text on that page of docs/. */
    static List<String> firstJava(String pageName, String heading) throws IOException {
        Path page = Path.of(System.getProperty("kiravel.test.docs"), pageName);
        for (Block block : of(page)) {
            if (block.heading().equals(heading) && block.language().equals("java")) {
                return block.lines();
            }
        }
        throw new AssertionError(page + " has no Java block under \"" + heading + "\"");
    }
}
