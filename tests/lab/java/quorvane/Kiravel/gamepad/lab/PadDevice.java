package quorvane.Kiravel.gamepad.lab;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.OutputStreamWriter;
import java.io.Writer;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;

/** One device program, driven line by line: each command is answered once the kernel has it. */
final class PadDevice implements AutoCloseable {
    final PadFamily family;
    private final Process process;
    private final Writer commands;
    private final BufferedReader answers;

    PadDevice(PadFamily family, Path devicesDir) throws IOException {
        this.family = family;
        List<String> command = new ArrayList<>(List.of(family.program));
        command.set(0, devicesDir.resolve(command.get(0)).toString());
        process = new ProcessBuilder(command)
                .redirectError(ProcessBuilder.Redirect.INHERIT)
                .start();
        commands = new OutputStreamWriter(process.getOutputStream(), StandardCharsets.US_ASCII);
        answers = new BufferedReader(new InputStreamReader(process.getInputStream(), StandardCharsets.US_ASCII));
    }

    /** Sends one command; returns the device's CLOCK_MONOTONIC time once the change reached the kernel. */
    long send(String command) throws IOException {
        commands.write(command + "\n");
        commands.flush();
        String answer = answers.readLine();
        if (answer == null || !answer.startsWith("ok ")) {
            throw new IOException(family + "'s device answered \"" + answer + "\" to \"" + command + "\"");
        }
        return Long.parseLong(answer.substring(3));
    }

    @Override
    public void close() throws IOException {
        commands.close();
        try {
            // At the end of its commands the program unplugs the pad and exits.
            if (!process.waitFor(30, TimeUnit.SECONDS)) {
                process.destroyForcibly();
                throw new IOException(family + "'s device did not exit within 30 s of the end of its commands");
            }
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }
}
