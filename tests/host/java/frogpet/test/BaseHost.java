// A host whose field and method sit, private and non-void, in a superclass.
package frogpet.test;

import java.nio.charset.StandardCharsets;

public class BaseHost {
    private static BaseHost instance = new DerivedHost();
    public static byte[] lastUtf8;

    private int VeldtMsg(String msg) {
        lastUtf8 = msg.getBytes(StandardCharsets.UTF_8);
        return msg.length();
    }
}
