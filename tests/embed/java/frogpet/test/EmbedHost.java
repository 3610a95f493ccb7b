// A host application of our own around libfrogpet: it loads the library,
// starts the game on a fresh storage folder, answers the game's commands as
// the host application does, steps a few seconds of game time, stops the
// game, and checks every code and command. Exit 0 when all held.
//
//   java -cp CLASSES frogpet.test.EmbedHost LIB PACKAGE STORAGE DELIVERED SERIAL GOLD
//
// DELIVERED receives the well-formed host texts the game accepted for
// delivery, one UTF-8 line each, in the order given: the test's driver
// matches them against the game's log of what it received.
package frogpet.test;

import com.company.product.OverrideVeldtActivity;
import frogpet.FrogpetGame;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStreamWriter;
import java.io.PrintStream;
import java.io.Writer;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

public final class EmbedHost {
    private static final double FRAME_RATE = 30;
    private static final int SECONDS = 3;
    // What the game sends first, byte for byte.
    private static final String FIRST_COMMAND = "{\n  \"cmd\": \"GetDeviceInfo\"\n}";

    private static final PrintStream OUT =
        new PrintStream(new FileOutputStream(java.io.FileDescriptor.out), true, StandardCharsets.UTF_8);
    private static int failures;

    private static void check(boolean ok, String what) {
        if (!ok) failures++;
        OUT.println((ok ? "ok: " : "FAILED: ") + what);
    }

    private static void expectCode(int expected, int got, String what) {
        check(expected == got,
            what + ": " + FrogpetGame.resultName(got)
                + (expected == got ? "" : " (expected " + FrogpetGame.resultName(expected) + ")"));
    }

    public static void main(String[] args) throws Exception {
        if (args.length != 6) {
            OUT.println("usage: EmbedHost LIB PACKAGE STORAGE DELIVERED SERIAL GOLD");
            System.exit(2);
        }
        final String library = args[0];
        final String packageFolder = args[1];
        final String storage = args[2];
        final String deliveredFile = args[3];
        final String serial = args[4];
        final long gold = Long.parseLong(args[5]);

        long loadStart = System.nanoTime();
        System.load(library);
        OUT.printf("library loaded in %.1f ms%n", (System.nanoTime() - loadStart) / 1e6);

        // Before start, nothing runs and nothing is queued.
        expectCode(FrogpetGame.NOT_RUNNING, FrogpetGame.step(1), "step before start");
        expectCode(FrogpetGame.NOT_RUNNING, FrogpetGame.appMsg("{\"cmd\":\"GetGold\",\"value\":1}"),
            "appMsg before start");
        expectCode(FrogpetGame.NOT_RUNNING, FrogpetGame.stop(), "stop before start");
        expectCode(FrogpetGame.BAD_ARGUMENT, FrogpetGame.start(null, packageFolder, FRAME_RATE),
            "start without a storage folder");
        expectCode(FrogpetGame.BAD_ARGUMENT, FrogpetGame.start(storage, packageFolder, 0),
            "start at 0 frames per second");
        expectCode(FrogpetGame.START_FAILED,
            FrogpetGame.start(storage + "-failed", storage + "/no-package", FRAME_RATE),
            "start on a folder without the game's package");

        OverrideVeldtActivity host = new OverrideVeldtActivity(serial, gold, 0);
        OverrideVeldtActivity.instance = host;
        final Thread gameThread = Thread.currentThread();
        final int[] fromInside = new int[4];
        host.probe = () -> {
            // Inside the game's frame, on its thread.
            fromInside[0] = FrogpetGame.step(1);
            fromInside[1] = FrogpetGame.start(storage, packageFolder, FRAME_RATE);
            Thread other = new Thread(() -> {
                fromInside[2] = FrogpetGame.step(1);
                fromInside[3] = host.deliver("{\"cmd\":\"FromAnotherThread\",\"note\":\"另一个线程\"}", true);
            });
            other.start();
            try {
                other.join();
            } catch (InterruptedException e) {
                throw new IllegalStateException(e);
            }
        };

        long startAt = System.nanoTime();
        expectCode(FrogpetGame.OK, FrogpetGame.start(storage, packageFolder, FRAME_RATE), "start");
        OUT.printf("game started in %.1f ms%n", (System.nanoTime() - startAt) / 1e6);
        expectCode(FrogpetGame.ALREADY_RUNNING, FrogpetGame.start(storage, packageFolder, FRAME_RATE),
            "second start");

        // Dropped by the game at its first frame, each with the reader's error line.
        expectCode(FrogpetGame.OK, host.deliver("not json", true), "a text that is not JSON is queued");
        expectCode(FrogpetGame.OK, host.deliver("{\"cmd\":\"Echo\",\"text\":\"\uD83D\"}", false),
            "a text with a lone surrogate is queued");
        expectCode(FrogpetGame.BAD_ARGUMENT, FrogpetGame.appMsg(null), "a null text");

        final int frames = (int) (SECONDS * FRAME_RATE);
        int stepsOk = 0;
        for (int i = 0; i < frames; ++i) {
            if (FrogpetGame.step(1) == FrogpetGame.OK) stepsOk++;
        }
        check(stepsOk == frames, "every step ran (" + stepsOk + " of " + frames + ")");

        expectCode(FrogpetGame.REENTRANT, fromInside[0], "step from inside VeldtMsg");
        expectCode(FrogpetGame.REENTRANT, fromInside[1], "start from inside VeldtMsg");
        expectCode(FrogpetGame.BUSY, fromInside[2], "step from another thread during a frame");
        expectCode(FrogpetGame.OK, fromInside[3], "appMsg from another thread during a frame");

        expectCode(FrogpetGame.OK, FrogpetGame.stop(), "stop");
        expectCode(FrogpetGame.NOT_RUNNING, FrogpetGame.stop(), "second stop");
        expectCode(FrogpetGame.NOT_RUNNING, FrogpetGame.step(1), "step after stop");
        expectCode(FrogpetGame.NOT_RUNNING, FrogpetGame.appMsg("{\"cmd\":\"GetGold\",\"value\":5}"),
            "appMsg after stop");

        check(!host.received.isEmpty() && host.received.get(0).equals(FIRST_COMMAND),
            "the first command is exactly the three lines of GetDeviceInfo");
        List<String> names = new ArrayList<>();
        for (String text : host.received) {
            names.add(text.replaceAll("(?s).*\"cmd\": \"([^\"]*)\".*", "$1"));
        }
        OUT.println("commands received: " + names);
        boolean onGameThread = true;
        for (Thread t : host.callers) onGameThread &= t == gameThread;
        check(onGameThread, "every command arrived on the stepping thread");
        for (int i = 0; i < host.answerCodes.size(); ++i) {
            expectCode(FrogpetGame.OK, host.answerCodes.get(i), "answer " + host.answers.get(i));
        }

        // A second game in the same VM, whose host fails every command: the
        // game logs each failure and goes on, and no exception reaches Java.
        OverrideVeldtActivity.instance = new OverrideVeldtActivity(serial, gold, 0) {
            @Override
            public void VeldtMsg(String msg) {
                throw new IllegalStateException("宿主拒绝");
            }
        };
        expectCode(FrogpetGame.OK, FrogpetGame.start(storage + "-second", packageFolder, FRAME_RATE),
            "a second game in the same VM");
        expectCode(FrogpetGame.OK, FrogpetGame.step(3), "steps while the host throws");
        expectCode(FrogpetGame.OK, FrogpetGame.stop(), "stop of the second game");

        try (Writer w = new OutputStreamWriter(new FileOutputStream(deliveredFile), StandardCharsets.UTF_8)) {
            for (String text : host.delivered) w.write(text + "\n");
            w.write("commands:");
            for (String name : names) w.write(" " + name);
            w.write("\n");
        } catch (IOException e) {
            check(false, "write " + deliveredFile + ": " + e);
        }
        OUT.println(failures == 0 ? "all checks held" : failures + " check(s) failed");
        System.exit(failures == 0 ? 0 : 1);
    }
}
