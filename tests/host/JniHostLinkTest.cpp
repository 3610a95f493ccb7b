// The JNI host link against a real Java VM started in this process, with
// small Java classes standing in for the host application's activity.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/World.hpp"
#include "host/AppProxyManager.hpp"
#include "host/JavaRuntime.hpp"
#include "host/JniHostLink.hpp"
#include "tests/support/LogCapture.hpp"

#if FROGPET_HAVE_JNI && defined(FROGPET_TEST_CLASS_PATH)
// Sends texts through JniHostLink into a Java VM living in the test process and then reads the
// Java side's static fields to see what arrived. The Activity helper does that reading and also
// sets up failures, while the fixture starts the VM once, resets the Java state before each test
// and insists afterwards that no Java exception is pending. The tests follow a send from the
// AppProxyManager bridge or directly from the link, cover a second thread, missing or null targets
// and exceptions thrown by the activity, and check the class loader reference that JavaRuntime
// hands out. Without a JDK or a test class path, a single skipped test stands in for them.
#define FROGPET_JNI_TESTS 1
#include <jni.h>
#else
#define FROGPET_JNI_TESTS 0
#endif

namespace fp {
namespace {

#if FROGPET_JNI_TESTS

// FindClass wants slashes between the package parts; the link's className option and the traced
// names use dots.
constexpr const char* kActivity = "com/company/product/OverrideVeldtActivity";

// Reads and sets the test activity's static fields directly.
class Activity {
public:
    static JNIEnv* Env() { return JavaRuntime::Env(); }
    // Returns a local reference that the caller has to delete. The tests call JNI from native
    // threads that do not return to Java, so nothing frees such references at the end of a call.
    static jclass Class() {
        jclass c = Env()->FindClass(kActivity);
        EXPECT_NE(c, nullptr);
        return c;
    }
    // The static fields outlive each test because the VM does, so counts and texts from an earlier
    // test would otherwise still be there.
    static void Reset() {
        jclass c = Class();
        Env()->CallStaticVoidMethod(c, Env()->GetStaticMethodID(c, "reset", "()V"));
        Env()->DeleteLocalRef(c);
    }
    // What VeldtMsg received, as Java encodes it in UTF-8.
    static std::string LastUtf8() {
        jclass c = Class();
        // "[B" is the JNI signature of byte[]. Reading bytes that Java encoded avoids JNI's own
        // modified UTF-8, which spells a NUL as two bytes and a character beyond the BMP as two
        // surrogates of three bytes each.
        jfieldID field = Env()->GetStaticFieldID(c, "lastUtf8", "[B");
        auto bytes = static_cast<jbyteArray>(Env()->GetStaticObjectField(c, field));
        std::string out;
        // A null field gives an empty string, the same as an empty message; LastLength tells the
        // two apart.
        if (bytes) {
            out.resize(static_cast<size_t>(Env()->GetArrayLength(bytes)));
            auto* target = reinterpret_cast<jbyte*>(out.data());
            Env()->GetByteArrayRegion(bytes, 0, static_cast<jsize>(out.size()), target);
            Env()->DeleteLocalRef(bytes);
        }
        Env()->DeleteLocalRef(c);
        return out;
    }
    // Its length in UTF-16 units: tells a byte-exact decoding from a garbled one.
    static jsize LastLength() {
        jclass c = Class();
        auto last = static_cast<jstring>(
            Env()->GetStaticObjectField(c, Env()->GetStaticFieldID(c, "last", "Ljava/lang/String;")));
        // -1 means that no text is stored, while an empty text that did arrive has length 0.
        const jsize length = last ? Env()->GetStringLength(last) : -1;
        if (last) Env()->DeleteLocalRef(last);
        Env()->DeleteLocalRef(c);
        return length;
    }
    static int Count() {
        jclass c = Class();
        const int n = Env()->GetStaticIntField(c, Env()->GetStaticFieldID(c, "count", "I"));
        Env()->DeleteLocalRef(c);
        return n;
    }
    static void FailWith(const char* message) {
        jclass c = Class();
        // NewStringUTF reads modified UTF-8, which equals plain UTF-8 for characters within the
        // BMP other than NUL. A message with an emoji would need another way in.
        jstring text = Env()->NewStringUTF(message);
        Env()->SetStaticObjectField(c, Env()->GetStaticFieldID(c, "failWith", "Ljava/lang/String;"), text);
        Env()->DeleteLocalRef(text);
        Env()->DeleteLocalRef(c);
    }
    // Leaves the class in place but takes its instance away. Later tests send to that instance, so
    // the reset in SetUp has to bring it back.
    static void ClearInstance() {
        jclass c = Class();
        jfieldID field =
            Env()->GetStaticFieldID(c, "instance", "Lcom/company/product/OverrideVeldtActivity;");
        Env()->SetStaticObjectField(c, field, nullptr);
        Env()->DeleteLocalRef(c);
    }
};

// The class path lets a link start the VM when none is running yet; a link made without these
// options relies on one that is already there.
JniHostLink::Options TestOptions() {
    JniHostLink::Options o;
    o.classPath = FROGPET_TEST_CLASS_PATH;
    return o;
}

class JniHostLinkTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // One VM for the whole process, made by the link's first use.
        JniHostLink starter(TestOptions());
        try {
            // The content does not matter: the attempt to send is what brings the VM up, and a
            // HostLinkError after that point is expected.
            starter.Send("", {});
        } catch (const HostLinkError&) {
            // Only the VM matters here; the activity is not set up yet.
        }
    }
    void SetUp() override {
        // A fatal failure here skips the test body, which would otherwise call JNI through a null
        // environment.
        ASSERT_NE(JavaRuntime::Env(), nullptr) << "no Java VM could be started";
        Activity::Reset();
    }
    void TearDown() override {
        // A pending exception would spill into the next test, where most JNI calls are not allowed
        // until it is cleared.
        ASSERT_FALSE(JavaRuntime::Env()->ExceptionCheck()) << "a Java exception was left pending";
    }

    // Sends and returns the trace lines: class, instance.
    std::vector<std::string> SendTraced(HostLink& link, const std::string& json) {
        std::vector<std::string> trace;
        HostLink::Trace t;
        // The callbacks write into a local vector by reference, which works because they run
        // during Send and are not used after it returns.
        t.onClass = [&](const std::string& s) { trace.push_back("class " + s); };
        t.onInstance = [&](const std::string& s) { trace.push_back("instance " + s); };
        link.Send(json, t);
        return trace;
    }

    JniHostLink link{TestOptions()};
};

TEST_F(JniHostLinkTest, TheBridgesFirstCommandReachesTheActivityByteForByte) {
    LogCapture log;
    AppProxyManager::SetHostLink(&link);
    World world;
    world.CreateObject("AppProxyManager").AddComponent<AppProxyManager>();
    // The bridge sends its first command by itself during this step, so the link has to be set
    // before it.
    world.Step(0.02f);

    EXPECT_EQ(Activity::LastUtf8(), "{\n  \"cmd\": \"GetDeviceInfo\"\n}");
    EXPECT_EQ(Activity::Count(), 1);
    const auto texts = log.Texts();
    ASSERT_GE(texts.size(), 2u);
    // The last two lines are compared because other lines may have been logged before them: first
    // the class name, then the instance's text.
    EXPECT_EQ(texts[texts.size() - 2], "com.company.product.OverrideVeldtActivity");
    EXPECT_EQ(texts.back(), "青蛙宿主活动 🐸");  // the activity's own toString()
    EXPECT_FALSE(log.ContainsPart("发送数据给安卓失败"));
}

struct TextCase {
    const char* label;
    std::string text;
    int utf16Length;  // what Java counts: a character beyond the BMP is two units
};
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.label;
}

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class JniHostLinkTexts : public JniHostLinkTest, public testing::WithParamInterface<TextCase> {};

TEST_P(JniHostLinkTexts, ArriveUnchanged) {
    SendTraced(link, GetParam().text);
    // Bytes and UTF-16 length are checked together. The two characters beyond the BMP are 8 bytes
    // and 4 units, the long text 100003 bytes and 100001 units. For the empty text it is the
    // length of 0, not -1, that proves it arrived.
    EXPECT_EQ(Activity::LastUtf8(), GetParam().text);
    EXPECT_EQ(Activity::LastLength(), GetParam().utf16Length);
}

INSTANTIATE_TEST_SUITE_P(Cases, JniHostLinkTexts,
                         testing::Values(TextCase{"Command", "{\"cmd\":\"GetGold\"}", 17},
                                         TextCase{"Chinese", "中文金币", 4},
                                         TextCase{"BeyondTheBmp", "🐸𠀀", 4},
                                         TextCase{"Nul", std::string("a\0b", 3), 3}, TextCase{"Empty", "", 0},
                                         TextCase{"Long", std::string(100000, 'x') + "蛙", 100001}),
                         [](const auto& tested) { return std::string(tested.param.label); });

// A JNIEnv belongs to one thread, so the link must attach the new thread before it can call Java
// from there.
TEST_F(JniHostLinkTest, ASecondThreadIsAttachedAndReachesTheActivityToo) {
    std::string failure;
    std::thread other([&] {
        // The error is caught inside the thread, since an exception leaving a thread's function
        // ends the whole process. The string needs no lock because it is read after the join.
        try {
            link.Send("from another thread", {});
        } catch (const HostLinkError& e) {
            failure = e.what();
        }
    });
    other.join();
    EXPECT_EQ(failure, "");
    EXPECT_EQ(Activity::LastUtf8(), "from another thread");
}

TEST_F(JniHostLinkTest, FieldAndMethodAreFoundInASuperclassWhateverTheirAccessAndResult) {
    JniHostLink::Options o = TestOptions();
    // The configured class is BaseHost but the object in its field describes itself as
    // DerivedHost, so the class that holds the field and the class of the receiver differ.
    o.className = "frogpet.test.BaseHost";
    JniHostLink base(o);
    EXPECT_EQ(SendTraced(base, "蛙🐸"),
              (std::vector<std::string>{"class frogpet.test.BaseHost", "instance DerivedHost"}));
    JNIEnv* env = JavaRuntime::Env();
    jclass c = env->FindClass("frogpet/test/BaseHost");
    jfieldID field = env->GetStaticFieldID(c, "lastUtf8", "[B");
    auto bytes = static_cast<jbyteArray>(env->GetStaticObjectField(c, field));
    ASSERT_NE(bytes, nullptr);
    // The text is 7 bytes long, 3 for the first character and 4 for the frog.
    EXPECT_EQ(env->GetArrayLength(bytes), static_cast<jsize>(std::string("蛙🐸").size()));
    env->DeleteLocalRef(bytes);
    env->DeleteLocalRef(c);
}

struct FailureCase {
    const char* label;
    const char* className;
    const char* field;
    const char* method;
    const char* reason;  // the error's text
    bool classLogged;    // the class was found before the failure
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.label;
}

class JniHostLinkFailures : public JniHostLinkTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(JniHostLinkFailures, EndInAHostLinkErrorWithNoExceptionPending) {
    const FailureCase& c = GetParam();
    JniHostLink::Options o = TestOptions();
    o.className = c.className;
    o.field = c.field;
    o.method = c.method;
    JniHostLink failing(o);
    std::vector<std::string> trace;
    HostLink::Trace t;
    t.onClass = [&](const std::string& s) { trace.push_back(s); };
    try {
        failing.Send("{}", t);
        FAIL() << "sent";
    } catch (const HostLinkError& e) {
        EXPECT_EQ(std::string(e.what()), c.reason);
    }
    // The class is traced as soon as it is found, so the trace is empty just for the case whose
    // class is missing; the others fail later, at the field, its value or the method.
    EXPECT_EQ(trace.empty(), !c.classLogged);
    // Checked before the next send, because that send makes JNI calls of its own and a pending
    // exception would upset them.
    EXPECT_FALSE(JavaRuntime::Env()->ExceptionCheck());
    // The link still works afterwards.
    link.Send("after", {});
    EXPECT_EQ(Activity::LastUtf8(), "after");
}

// The reasons are compared in full. In MethodMissing the lookup names java.lang.Object, the class
// of the object held by the field "plain", not DerivedHost, which declares the field. In the last
// case reset does exist but takes no parameters, so asking for it with a String finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, JniHostLinkFailures,
    testing::Values(FailureCase{"ClassMissing", "com.company.product.Missing", "instance", "VeldtMsg",
                                "java.lang.NoClassDefFoundError: com/company/product/Missing", false},
                    FailureCase{"FieldMissing", "com.company.product.OverrideVeldtActivity", "current",
                                "VeldtMsg", "java.lang.NoSuchFieldException: current", true},
                    FailureCase{"FieldNotStatic", "frogpet.test.DerivedHost", "instance", "VeldtMsg",
                                "the field instance is not static", true},
                    FailureCase{"FieldNull", "frogpet.test.DerivedHost", "nothing", "VeldtMsg",
                                "frogpet.test.DerivedHost.nothing is null", true},
                    FailureCase{
                        "MethodMissing", "frogpet.test.DerivedHost", "plain", "VeldtMsg",
                        "java.lang.NoSuchMethodException: java.lang.Object.VeldtMsg(java.lang.String)", true},
                    FailureCase{"MethodWithOtherParameters", "com.company.product.OverrideVeldtActivity",
                                "instance", "reset",
                                "java.lang.NoSuchMethodException: "
                                "com.company.product.OverrideVeldtActivity.reset(java.lang.String)",
                                true}),
    [](const auto& tested) { return std::string(tested.param.label); });

TEST_F(JniHostLinkTest, ANullActivityIsLoggedAsNullAndIsAFailure) {
    Activity::ClearInstance();
    std::vector<std::string> lines;
    HostLink::Trace trace;
    trace.onClass = [&](const std::string& t) { lines.push_back(t); };
    trace.onInstance = [&](const std::string& t) { lines.push_back(t); };
    // The inner catch checks the message and throws the error on, so that EXPECT_THROW can still
    // check its type.
    EXPECT_THROW(
        {
            try {
                link.Send("{}", trace);
            } catch (const HostLinkError& e) {
                EXPECT_STREQ(e.what(), "com.company.product.OverrideVeldtActivity.instance is null");
                throw;
            }
        },
        HostLinkError);
    // The instance is traced before the null check ends the send, so a null activity still leaves
    // its own line.
    EXPECT_EQ(lines, (std::vector<std::string>{"com.company.product.OverrideVeldtActivity", "null"}));
}

TEST_F(JniHostLinkTest, AnExceptionInTheActivityEndsInTheFailureLineAndIsCleared) {
    LogCapture log;
    AppProxyManager::SetHostLink(&link);
    World world;
    auto& bridge = world.CreateObject("AppProxyManager").AddComponent<AppProxyManager>();
    Activity::FailWith("主机忙");
    // The world has not been stepped, so the bridge's own first command has not gone out and this
    // is the one send in the test.
    bridge.SendMsgToApp({{"cmd", "GetGold"}});
    EXPECT_EQ(log.Texts().back(),
              "【veldt】发送数据给安卓失败 err = java.lang.IllegalStateException: 主机忙");
    EXPECT_FALSE(JavaRuntime::Env()->ExceptionCheck());
    // The activity throws before it counts the message, so the count stays at 0.
    EXPECT_EQ(Activity::Count(), 0);
}

// The library's start adopts its class loader on every call, while a send
// on another thread may be using the loader adopted before: the reference
// handed out stays valid, whether the same loader or another one comes next.
TEST_F(JniHostLinkTest, AdoptingALoaderAgainKeepsTheReferenceHandedOut) {
    JNIEnv* env = JavaRuntime::Env();
    JavaVM* vm = nullptr;
    ASSERT_EQ(env->GetJavaVM(&vm), JNI_OK);
    jclass activity = Activity::Class();
    jclass classClass = env->FindClass("java/lang/Class");
    jmethodID getLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jobject appLoader = env->CallObjectMethod(activity, getLoader);
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    jmethodID platform =
        env->GetStaticMethodID(loaderClass, "getPlatformClassLoader", "()Ljava/lang/ClassLoader;");
    jobject otherLoader = env->CallStaticObjectMethod(loaderClass, platform);
    ASSERT_NE(appLoader, nullptr);
    ASSERT_NE(otherLoader, nullptr);
    // With equal loaders the second half of the test would prove nothing about a change of loader.
    ASSERT_FALSE(env->IsSameObject(appLoader, otherLoader));

    JavaRuntime::Adopt(vm, appLoader);
    jobject handedOut = JavaRuntime::ClassLoader();
    JavaRuntime::Adopt(vm, appLoader);
    // Compares the reference itself, not the object behind it: a fresh reference to the same
    // loader would fail here, although IsSameObject would call the two equal.
    EXPECT_EQ(JavaRuntime::ClassLoader(), handedOut) << "the same loader again keeps its reference";
    JavaRuntime::Adopt(vm, otherLoader);
    EXPECT_TRUE(env->IsSameObject(handedOut, appLoader)) << "the reference handed out was freed";
    EXPECT_TRUE(env->IsSameObject(JavaRuntime::ClassLoader(), otherLoader));

    JavaRuntime::ForgetClassLoader();  // the other tests find classes without a loader
    EXPECT_EQ(JavaRuntime::ClassLoader(), nullptr);
    // These are the five local references the test made. The one from JavaRuntime::ClassLoader is
    // left out because it belongs to JavaRuntime.
    for (jobject o : {appLoader, otherLoader, static_cast<jobject>(loaderClass),
                      static_cast<jobject>(classClass), static_cast<jobject>(activity)}) {
        env->DeleteLocalRef(o);
    }
}

TEST_F(JniHostLinkTest, TheRunningVmIsFoundWithoutAClassPath) {
    JniHostLink attachOnly;  // as on Android: uses the VM that is there
    attachOnly.Send("attached", {});
    EXPECT_EQ(Activity::LastUtf8(), "attached");
}

#else

TEST(JniHostLinkTest, NeedsAJdk) {
#ifdef FROGPET_TEST_NO_VM
    // The macro has to be a string literal, since it is joined to the text before it at compile
    // time.
    GTEST_SKIP() << "no JNI host link tests: " FROGPET_TEST_NO_VM;
#else
    GTEST_SKIP() << "built without the JDK: no JNI host link tests";
#endif
}

#endif

}  // namespace
}  // namespace fp
