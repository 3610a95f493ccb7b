// A stand-in for the host application's activity, for the JNI host link's
// tests: it keeps what it received so the test can read it back.
package com.company.product;

import java.nio.charset.StandardCharsets;

public class OverrideVeldtActivity {
    public static OverrideVeldtActivity instance;

    public static String last;          // the last command received
    public static byte[] lastUtf8;      // the same, encoded by Java itself
    public static int count;            // commands received since reset()
    public static String failWith;      // set: VeldtMsg throws with this message

    public static void reset() {
        instance = new OverrideVeldtActivity();
        last = null;
        lastUtf8 = null;
        count = 0;
        failWith = null;
    }

    public void VeldtMsg(String msg) {
        if (failWith != null) throw new IllegalStateException(failWith);
        last = msg;
        lastUtf8 = msg.getBytes(StandardCharsets.UTF_8);
        count++;
    }

    @Override
    public String toString() {
        return "青蛙宿主活动 \uD83D\uDC38";
    }
}
