package frogpet.test;

public class DerivedHost extends BaseHost {
    public String instance = "not static";
    public static Object nothing = null;
    public static Object plain = new Object();

    @Override
    public String toString() {
        return "DerivedHost";
    }
}
