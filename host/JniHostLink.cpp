/*
 * Finds the host object by name and calls its one-String method. Send gets a VM and this thread's
 * environment, opens a LocalFrame, then lets a Session resolve the class, read the static field,
 * take the object's text, convert the command and make the call. The trace callbacks run between
 * these steps, so a send that fails late has already reported the earlier ones. Classes, fields
 * and methods are looked up again for each send, so an object newly stored in the field is used by
 * the next one.
 */
#include "host/JniHostLink.hpp"

#include <algorithm>
#include <climits>
#include <optional>

#include "host/JavaRuntime.hpp"

#if FROGPET_HAVE_JNI

#include <jni.h>

namespace fp {

namespace {

// JNI calls for one send. Every Java exception is taken and cleared at once
// and turned into HostLinkError; nothing is called with one pending.
class Session {
public:
    explicit Session(JNIEnv* env) : env_(env) {}

    // Takes a pending exception: cleared, described by its toString().
    std::optional<std::string> TakeException() {
        // The order matters: the throwable is fetched while still pending, then cleared, because
        // Describe calls into Java and that is not allowed with an exception pending.
        if (!env_->ExceptionCheck()) return std::nullopt;
        jthrowable thrown = env_->ExceptionOccurred();
        env_->ExceptionClear();
        std::optional<std::string> text = thrown ? Describe(thrown) : std::nullopt;
        if (thrown) env_->DeleteLocalRef(thrown);
        return text ? *text : "a Java exception";
    }

    // Belongs after each JNI call that can throw, before its result is used: after a failure the
    // returned value means nothing.
    void Check() {
        if (auto failure = TakeException()) throw HostLinkError(*failure);
    }

    jclass FindClass(const char* name) {
        // Takes the slashed form of a name. On a thread attached from native code this sees system
        // classes only, which is enough for the java.lang lookups here.
        jclass c = env_->FindClass(name);
        Check();
        return c;
    }
    jmethodID Method(jclass c, const char* name, const char* signature) {
        jmethodID m = env_->GetMethodID(c, name, signature);
        Check();
        return m;
    }

    // UTF-8 bytes → String, through new String(bytes, "UTF-8").
    jstring NewString(const std::string& utf8) {
        // Array lengths in JNI are signed 32-bit, so a larger size would change value in the cast
        // below.
        if (utf8.size() > static_cast<size_t>(INT_MAX)) throw HostLinkError("the command text is too long");
        const auto length = static_cast<jsize>(utf8.size());
        jbyteArray bytes = env_->NewByteArray(length);
        Check();
        env_->SetByteArrayRegion(bytes, 0, length, reinterpret_cast<const jbyte*>(utf8.data()));
        Check();
        jclass stringClass = FindClass("java/lang/String");
        // The signature is the constructor taking byte[] and String. NewStringUTF would not do for
        // the command, since it expects modified UTF-8: U+1F600 is the four bytes F0 9F 98 80 in
        // UTF-8 but six bytes there. The charset name is plain ASCII and the same in both.
        jmethodID make = Method(stringClass, "<init>", "([BLjava/lang/String;)V");
        jstring charset = env_->NewStringUTF("UTF-8");
        Check();
        auto text = static_cast<jstring>(env_->NewObject(stringClass, make, bytes, charset));
        Check();
        return text;
    }

    // String → UTF-8 bytes, through text.getBytes("UTF-8").
    std::string Utf8(jstring text) {
        // A toString() that returns null is not a failure; it reads as Java would print it.
        if (!text) return "null";
        auto out = TryUtf8(text);
        if (!out) throw HostLinkError("a Java string could not be read");
        return *out;
    }

    std::string ToText(jobject object) {
        jclass objectClass = FindClass("java/lang/Object");
        // The method ID comes from Object, but the call dispatches virtually, so an override in
        // the object's own class runs.
        jmethodID toString = Method(objectClass, "toString", "()Ljava/lang/String;");
        auto text = static_cast<jstring>(env_->CallObjectMethod(object, toString));
        Check();
        return Utf8(text);
    }

    // With an adopted loader, loadClass gets the dotted name, and a failure there is final:
    // FindClass is not tried afterwards. Without one, the dots become slashes, as in com.a.B to
    // com/a/B, because FindClass takes that form.
    jclass HostClass(const std::string& dottedName) {
        if (jobject loader = JavaRuntime::ClassLoader()) {
            jclass loaderClass = FindClass("java/lang/ClassLoader");
            jmethodID loadClass = Method(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
            jstring name = NewString(dottedName);
            auto c = static_cast<jclass>(env_->CallObjectMethod(loader, loadClass, name));
            Check();
            return c;
        }
        std::string slashed = dottedName;
        std::replace(slashed.begin(), slashed.end(), '.', '/');
        return FindClass(slashed.c_str());
    }

    // For a primitive type getName() gives the keyword, such as "int" or "void"; CallWithString
    // picks its call by these words.
    std::string ClassName(jclass c) {
        jclass classClass = FindClass("java/lang/Class");
        jmethodID getName = Method(classClass, "getName", "()Ljava/lang/String;");
        auto name = static_cast<jstring>(env_->CallObjectMethod(c, getName));
        Check();
        return Utf8(name);
    }

    // The static field's value, found by name on the class or a superclass.
    // Reflection only finds it; the value is read through JNI, which knows
    // no access checks (reflective access would need a Java caller, and a
    // thread attached from native code has none).
    jobject StaticField(jclass c, const std::string& fieldName) {
        jclass classClass = FindClass("java/lang/Class");
        // getDeclaredField also finds private fields but looks at one class only, so FindMember
        // has to repeat it up the chain.
        jmethodID getDeclaredField =
            Method(classClass, "getDeclaredField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
        jstring name = NewString(fieldName);
        jobject field = FindMember(
            c, [&](jclass owner) { return env_->CallObjectMethod(owner, getDeclaredField, name); });

        jclass fieldClass = FindClass("java/lang/reflect/Field");
        // The static read below is undefined for an instance field's ID, so this must be settled
        // first.
        if (!IsStatic(field, fieldClass)) throw HostLinkError("the field " + fieldName + " is not static");
        auto type = static_cast<jclass>(
            env_->CallObjectMethod(field, Method(fieldClass, "getType", "()Ljava/lang/Class;")));
        Check();
        // Reading an int or boolean field as an object is undefined in JNI, so primitive types are
        // turned away before the read.
        if (env_->CallBooleanMethod(type, Method(classClass, "isPrimitive", "()Z"))) {
            Check();
            throw HostLinkError("the field " + fieldName + " holds no object");
        }
        Check();
        // The field may have been found on a superclass; the read uses the class that declares it,
        // to match the field ID.
        auto owner = static_cast<jclass>(
            env_->CallObjectMethod(field, Method(fieldClass, "getDeclaringClass", "()Ljava/lang/Class;")));
        Check();
        jfieldID id = env_->FromReflectedField(field);
        Check();
        // A null value is returned as it is; Send decides what it means.
        jobject value = env_->GetStaticObjectField(owner, id);
        Check();
        return value;
    }

    // Calls the object's one-String method found by name on its class or a
    // superclass, through JNI with the call that fits its result type; the
    // result is dropped.
    void CallWithString(jobject target, const std::string& methodName, jstring argument) {
        jclass classClass = FindClass("java/lang/Class");
        jclass stringClass = FindClass("java/lang/String");
        constexpr const char* kGetDeclaredMethod =
            "(Ljava/lang/String;[Ljava/lang/Class;)Ljava/lang/reflect/Method;";
        jmethodID getDeclaredMethod = Method(classClass, "getDeclaredMethod", kGetDeclaredMethod);
        jstring name = NewString(methodName);
        // An array of one Class holding String.class, filled through the initial element.
        // getDeclaredMethod matches parameter types exactly, so a method taking Object or
        // CharSequence is not found.
        jobjectArray parameterTypes = env_->NewObjectArray(1, classClass, stringClass);
        Check();
        // The lookup starts at the object's runtime class, not the field's declared type, so a
        // method added in a subclass is found, and an override is found before the method it
        // replaces.
        jclass own = env_->GetObjectClass(target);
        jobject method = FindMember(own, [&](jclass owner) {
            return env_->CallObjectMethod(owner, getDeclaredMethod, name, parameterTypes);
        });

        jclass methodClass = FindClass("java/lang/reflect/Method");
        const bool isStatic = IsStatic(method, methodClass);
        auto returnType = static_cast<jclass>(
            env_->CallObjectMethod(method, Method(methodClass, "getReturnType", "()Ljava/lang/Class;")));
        Check();
        const std::string result = ClassName(returnType);
        auto owner = static_cast<jclass>(
            env_->CallObjectMethod(method, Method(methodClass, "getDeclaringClass", "()Ljava/lang/Class;")));
        Check();
        jmethodID id = env_->FromReflectedMethod(method);
        Check();

        // JNI has one call per result type; the result is dropped (with the
        // local frame, for an object).
        jvalue arguments[1];
        // The calls ending in A take their arguments as a jvalue array, so one array serves every
        // result type.
        arguments[0].l = argument;
        // Takes the static and the instance variant as member pointers and uses one: the static
        // call goes to the declaring class, the other to the object.
        auto call = [&](auto callStatic, auto callOnObject) {
            if (isStatic) {
                (void)(env_->*callStatic)(owner, id, arguments);
            } else {
                (void)(env_->*callOnObject)(target, id, arguments);
            }
        };
        // The call has to fit the declared result, since using the wrong one is undefined. Names
        // not listed fall to the last branch, which covers classes and arrays: getName() gives
        // "java.lang.String" or "[I" for those.
        if (result == "void") {
            call(&JNIEnv::CallStaticVoidMethodA, &JNIEnv::CallVoidMethodA);
        } else if (result == "boolean") {
            call(&JNIEnv::CallStaticBooleanMethodA, &JNIEnv::CallBooleanMethodA);
        } else if (result == "byte") {
            call(&JNIEnv::CallStaticByteMethodA, &JNIEnv::CallByteMethodA);
        } else if (result == "char") {
            call(&JNIEnv::CallStaticCharMethodA, &JNIEnv::CallCharMethodA);
        } else if (result == "short") {
            call(&JNIEnv::CallStaticShortMethodA, &JNIEnv::CallShortMethodA);
        } else if (result == "int") {
            call(&JNIEnv::CallStaticIntMethodA, &JNIEnv::CallIntMethodA);
        } else if (result == "long") {
            call(&JNIEnv::CallStaticLongMethodA, &JNIEnv::CallLongMethodA);
        } else if (result == "float") {
            call(&JNIEnv::CallStaticFloatMethodA, &JNIEnv::CallFloatMethodA);
        } else if (result == "double") {
            call(&JNIEnv::CallStaticDoubleMethodA, &JNIEnv::CallDoubleMethodA);
        } else {
            call(&JNIEnv::CallStaticObjectMethodA, &JNIEnv::CallObjectMethodA);
        }
        // One check serves all branches; an exception thrown by the host's method becomes a
        // HostLinkError here.
        Check();
    }

private:
    // Uses raw JNI calls rather than FindClass, Method and Check: those would come back here
    // through TakeException and could recurse without end. An empty result makes the caller use
    // its general text.
    std::optional<std::string> Describe(jthrowable thrown) {
        jclass throwable = env_->FindClass("java/lang/Throwable");
        if (!throwable) {
            env_->ExceptionClear();
            return std::nullopt;
        }
        jmethodID toString = env_->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
        if (!toString) {
            env_->ExceptionClear();
            return std::nullopt;
        }
        auto text = static_cast<jstring>(env_->CallObjectMethod(thrown, toString));
        // toString() is host code for a custom exception and may itself throw; that second
        // exception is dropped.
        if (env_->ExceptionCheck()) {
            env_->ExceptionClear();
            return std::nullopt;
        }
        if (!text) return "null";
        return TryUtf8(text);
    }

    // Never throws and never leaves an exception pending: it also serves
    // while an exception is being described.
    std::optional<std::string> TryUtf8(jstring text) {
        // ExceptionClear does nothing when no exception is pending, so this also serves a plain
        // null result.
        auto failed = [this]() -> std::optional<std::string> {
            env_->ExceptionClear();
            return std::nullopt;
        };
        jclass stringClass = env_->FindClass("java/lang/String");
        if (!stringClass) return failed();
        // getBytes gives standard UTF-8, whereas GetStringUTFChars would give the modified form.
        jmethodID getBytes = env_->GetMethodID(stringClass, "getBytes", "(Ljava/lang/String;)[B");
        if (!getBytes) return failed();
        jstring charset = env_->NewStringUTF("UTF-8");
        if (!charset) return failed();
        auto bytes = static_cast<jbyteArray>(env_->CallObjectMethod(text, getBytes, charset));
        if (env_->ExceptionCheck() || !bytes) return failed();
        std::string out(static_cast<size_t>(env_->GetArrayLength(bytes)), '\0');
        auto* target = reinterpret_cast<jbyte*>(out.data());
        // Copies into the string's own buffer, so no array elements are pinned or need releasing.
        env_->GetByteArrayRegion(bytes, 0, static_cast<jsize>(out.size()), target);
        if (env_->ExceptionCheck()) return failed();
        return out;
    }

    // Looks a member up on `c`, then on each superclass. The failure reported
    // is the one from `c` itself (NoSuchFieldException: instance).
    template <class Lookup>
    jobject FindMember(jclass c, Lookup lookup) {
        jclass classClass = FindClass("java/lang/Class");
        jmethodID getSuperclass = Method(classClass, "getSuperclass", "()Ljava/lang/Class;");
        std::optional<std::string> firstFailure;
        jclass owner = c;
        while (owner) {
            jobject member = lookup(owner);
            // A miss arrives as a Java exception and must be cleared before getSuperclass can be
            // called. Other exceptions from the lookup count as a miss too, and the walk goes on.
            auto failure = TakeException();
            if (!failure && member) return member;
            if (!firstFailure) firstFailure = failure ? *failure : "member not found";
            // getSuperclass() returns null for Object, which ends the loop.
            auto parent = static_cast<jclass>(env_->CallObjectMethod(owner, getSuperclass));
            Check();
            // The class passed in belongs to the caller, which may still use it; the ones fetched
            // here are released so that a deep hierarchy does not pile up references.
            if (owner != c) env_->DeleteLocalRef(owner);
            owner = parent;
        }
        throw HostLinkError(*firstFailure);
    }

    // For a reflected field or method (`memberClass` is its class).
    bool IsStatic(jobject member, jclass memberClass) {
        // The modifiers are a bit mask: public static is 0x0001 + 0x0008 = 9, and 9 & 8 is not
        // zero; public final is 0x0011 = 17, and 17 & 8 is 0.
        const jint modifiers = env_->CallIntMethod(member, Method(memberClass, "getModifiers", "()I"));
        Check();
        constexpr jint kStatic = 0x0008;  // java.lang.reflect.Modifier.STATIC
        return (modifiers & kStatic) != 0;
    }

    JNIEnv* env_;
};

// Every local reference made during one send goes when it ends.
class LocalFrame {
public:
    explicit LocalFrame(JNIEnv* env) : env_(env) {
        // Throwing from the constructor means the destructor does not run, so a frame that was not
        // pushed is not popped either.
        if (env_->PushLocalFrame(64) != JNI_OK) {
            env_->ExceptionClear();
            throw HostLinkError("out of Java local references");
        }
    }
    // Runs when a HostLinkError unwinds as well. Null means that no reference is carried out of
    // the frame.
    ~LocalFrame() { env_->PopLocalFrame(nullptr); }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv* env_;
};

}  // namespace

void JniHostLink::Send(const std::string& json, const Trace& trace) {
    JavaVM* vm = nullptr;
    // Whether a class path is set decides if this link may create a VM. If one already runs, Start
    // returns it and the path and options have no effect.
    if (options_.classPath) {
        try {
            vm = JavaRuntime::Start(*options_.classPath, options_.vmOptions);
        } catch (const std::exception& e) {
            // Start reports plain std::runtime_error, while callers of Send are promised
            // HostLinkError.
            throw HostLinkError(e.what());
        }
    } else {
        vm = JavaRuntime::Find();
    }
    if (!vm) throw HostLinkError("no Java VM is running");
    JNIEnv* env = JavaRuntime::Env();
    if (!env) throw HostLinkError("this thread cannot attach to the Java VM");
    // An exception left by someone else would make every call below illegal.
    if (env->ExceptionCheck()) env->ExceptionClear();

    // Must come before the first local reference, or that one would outlive the send on a thread
    // that never returns to Java.
    LocalFrame frame(env);
    Session java(env);
    jclass hostClass = java.HostClass(options_.className);
    const std::string className = java.ClassName(hostClass);
    if (trace.onClass) trace.onClass(className);
    jobject instance = java.StaticField(hostClass, options_.field);
    if (!instance) {
        // The field is read and logged as Java writes a null; the call fails.
        if (trace.onInstance) trace.onInstance("null");
        throw HostLinkError(className + "." + options_.field + " is null");
    }
    // This runs the host's toString() before the command is handed over; if it throws, the command
    // is not delivered.
    const std::string instanceText = java.ToText(instance);
    if (trace.onInstance) trace.onInstance(instanceText);
    jstring text = java.NewString(json);
    // Runs on this thread and returns when the host's method has finished.
    java.CallWithString(instance, options_.method, text);
}

}  // namespace fp

#else  // no JNI headers at build time

namespace fp {

void JniHostLink::Send(const std::string&, const Trace&) {
    throw HostLinkError("no Java VM is running: this build has no Java support");
}

}  // namespace fp

#endif
