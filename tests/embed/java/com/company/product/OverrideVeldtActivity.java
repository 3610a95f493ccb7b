// The host application's activity as the game meets it: the running activity
// in the static field "instance", and VeldtMsg receiving each command of the
// game. It answers as the host application does, through the game's appMsg,
// from inside VeldtMsg: the serial for "GetDeviceInfo", the coins for
// "GetGold" and "GetLastGold".
package com.company.product;

import frogpet.FrogpetGame;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

public class OverrideVeldtActivity {
    public static OverrideVeldtActivity instance;

    // A command's name, from the game's one-key JSON object.
    private static final Pattern CMD = Pattern.compile("\"cmd\"\\s*:\\s*\"([^\"]*)\"");

    public interface FirstCommandProbe {
        void run(); // called once, inside the first VeldtMsg, after the answer
    }

    private final String serial;
    private final long gold;
    private final long lastGold;
    public final List<String> received = new ArrayList<>(); // every command text, in order
    public final List<String> answers = new ArrayList<>(); // every answer given, in order
    public final List<Integer> answerCodes = new ArrayList<>(); // appMsg's code for each answer
    // Every well-formed text the game queued, answers included, in the order given.
    public final List<String> delivered = Collections.synchronizedList(new ArrayList<>());
    public final List<Thread> callers = new ArrayList<>(); // the thread of each VeldtMsg
    public FirstCommandProbe probe;

    public OverrideVeldtActivity(String serial, long gold, long lastGold) {
        this.serial = serial;
        this.gold = gold;
        this.lastGold = lastGold;
    }

    public void VeldtMsg(String msg) {
        received.add(msg);
        callers.add(Thread.currentThread());
        Matcher m = CMD.matcher(msg);
        String name = m.find() ? m.group(1) : "";
        switch (name) {
            case "GetDeviceInfo":
                answer("{\"cmd\":\"GetDeviceInfo\",\"sn\":\"" + serial + "\"}");
                break;
            case "GetGold":
                answer("{\"cmd\":\"GetGold\",\"value\":" + gold + "}");
                break;
            case "GetLastGold":
                answer("{\"cmd\":\"GetLastGold\",\"value\":\"" + lastGold + "\"}");
                break;
            default:
                break; // "appWindow" and the rest need no answer
        }
        if (probe != null) {
            FirstCommandProbe p = probe;
            probe = null;
            p.run();
        }
    }

    private void answer(String text) {
        answers.add(text);
        answerCodes.add(deliver(text, true));
    }

    // Hands a text to the game; `wellFormed` false for a text with a lone
    // surrogate, which has no UTF-8 form to remember.
    public int deliver(String text, boolean wellFormed) {
        synchronized (delivered) {
            int code = FrogpetGame.appMsg(text);
            if (code == FrogpetGame.OK && wellFormed) delivered.add(text);
            return code;
        }
    }

    // Logged by the game at each send: Chinese and a character beyond the
    // Basic Multilingual Plane on their way from Java to the game.
    @Override
    public String toString() {
        return "宿主活动 🐸";
    }
}
