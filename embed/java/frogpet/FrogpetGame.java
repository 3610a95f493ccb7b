// The Java binding of libfrogpet: a host application loads the library
// (System.load or System.loadLibrary("frogpet")) and drives the game through
// these calls. The game's commands come back to the host on the stepping
// thread, through com.company.product.OverrideVeldtActivity.instance's
// VeldtMsg(String); the host answers with appMsg, from any thread, also from
// inside VeldtMsg. Every call returns one of the codes below (see frogpet.h).
package frogpet;

public final class FrogpetGame {
    public static final int OK = 0;
    public static final int NOT_RUNNING = 1;
    public static final int ALREADY_RUNNING = 2;
    public static final int BUSY = 3;
    public static final int REENTRANT = 4;
    public static final int STOP_DEFERRED = 5;
    public static final int START_FAILED = 6;
    public static final int BAD_ARGUMENT = 7;
    public static final int FAILED = 8;
    public static final int QUEUE_FULL = 9;  // appMsg: the queue is full; step, then send again
    public static final int STORAGE_IN_USE = 10;  // start: another game runs on the storage folder

    private FrogpetGame() {}

    // Player files in storageFolder, assets in packageFolder/assets; each step
    // is 1 / frameRate seconds of game time.
    public static native int start(String storageFolder, String packageFolder, double frameRate);

    // Runs that many frames on the calling thread.
    public static native int step(int frames);

    // One host command text, queued for the start of the next frame.
    public static native int appMsg(String text);

    public static native int stop();

    // "FROGPET_OK", "FROGPET_BUSY", ...
    public static native String resultName(int code);
}
