// The JNI entry of libfrogpet: the native methods of frogpet.FrogpetGame
// and JNI_OnLoad. The game's commands reach the Java host through the JNI
// host link (the activity's static "instance", its "VeldtMsg(String)"), on
// the thread that steps the game.
#include <jni.h>

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "embed/frogpet.h"
#include "engine/platform/Log.hpp"
#include "host/JavaRuntime.hpp"

namespace {

// The String's UTF-16 units as UTF-8 bytes, byte for byte what Java's own
// encoder writes for well-formed text (no modified UTF-8: U+0000 is one
// zero byte, a pair is one 4-byte sequence). A lone surrogate keeps its
// 3-byte form, which is not valid UTF-8, so the text is refused downstream
// like any other invalid UTF-8 instead of being altered here.
std::string Utf8(JNIEnv* env, jstring text) {
    const jsize length = env->GetStringLength(text);
    std::vector<jchar> units(static_cast<size_t>(length));
    env->GetStringRegion(text, 0, length, units.data());
    std::string out;
    out.reserve(units.size() * 3);
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t cp = units[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// Lets sends from any thread find the host's classes: a thread attached from
// native code sees only the system classes, the binding's loader sees the
// application's.
void AdoptLoaderOf(JNIEnv* env, jclass binding) {
    JavaVM* vm = nullptr;
    if (env->GetJavaVM(&vm) != JNI_OK) return;
    jclass classClass = env->FindClass("java/lang/Class");
    jmethodID getClassLoader =
        classClass ? env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;") : nullptr;
    jobject loader = getClassLoader ? env->CallObjectMethod(binding, getClassLoader) : nullptr;
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        loader = nullptr;
    }
    fp::JavaRuntime::Adopt(vm, loader);
    if (loader) env->DeleteLocalRef(loader);
    if (classClass) env->DeleteLocalRef(classClass);
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    fp::JavaRuntime::Adopt(vm);
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM*, void*) {
    fp::JavaRuntime::ForgetClassLoader();
}

JNIEXPORT jint JNICALL Java_frogpet_FrogpetGame_start(JNIEnv* env, jclass binding, jstring storage,
                                                      jstring package, jdouble frameRate) {
    if (!storage || !package) {
        fp::Log::Error("frogpet: start refused: the storage and the package folder must both be given");
        return FROGPET_BAD_ARGUMENT;
    }
    AdoptLoaderOf(env, binding);
    std::string storageFolder;
    std::string packageFolder;
    try {
        storageFolder = Utf8(env, storage);
        packageFolder = Utf8(env, package);
    } catch (const std::exception& e) {
        fp::Log::Error(std::string("frogpet: start failed: ") + e.what());
        return FROGPET_FAILED;
    }
    return frogpet_start(storageFolder.c_str(), packageFolder.c_str(), frameRate, nullptr, nullptr);
}

JNIEXPORT jint JNICALL Java_frogpet_FrogpetGame_step(JNIEnv*, jclass, jint frames) {
    return frogpet_step(frames);
}

JNIEXPORT jint JNICALL Java_frogpet_FrogpetGame_appMsg(JNIEnv* env, jclass, jstring text) {
    if (!text) {
        fp::Log::Error("frogpet: host text dropped: null");
        return FROGPET_BAD_ARGUMENT;
    }
    std::string bytes;
    try {
        bytes = Utf8(env, text);
    } catch (const std::exception& e) {
        fp::Log::Error(std::string("frogpet: host text dropped: ") + e.what());
        return FROGPET_FAILED;
    }
    return frogpet_app_msg(bytes.data(), bytes.size());
}

JNIEXPORT jint JNICALL Java_frogpet_FrogpetGame_stop(JNIEnv*, jclass) {
    return frogpet_stop();
}

JNIEXPORT jstring JNICALL Java_frogpet_FrogpetGame_resultName(JNIEnv* env, jclass, jint code) {
    return env->NewStringUTF(frogpet_result_name(code));  // ASCII names: modified UTF-8 is the same
}

}  // extern "C"
