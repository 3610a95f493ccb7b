/*
 * Keeps one process-wide record of the VM, the host's class loader and the opened libjvm, all
 * guarded by one mutex. Find and Start share FindLocked, which remembers a VM it discovers, while
 * Adopt overwrites what was remembered. Env builds on Find and answers for the calling thread, so
 * its result must not be passed to another thread. Without JNI headers the same functions become
 * stubs that report no VM.
 */
#include "host/JavaRuntime.hpp"

#include <stdexcept>

#if FROGPET_HAVE_JNI

#include <dlfcn.h>
#include <jni.h>

#include <cstdlib>
#include <mutex>
#include <optional>

namespace fp {

namespace {

using CreateJavaVm = jint (*)(JavaVM**, void**, void*);
using GetCreatedJavaVms = jint (*)(JavaVM**, jsize, jsize*);

struct State {
    std::mutex mutex;
    JavaVM* vm = nullptr;
    jobject classLoader = nullptr;            // global reference
    std::vector<jobject> replacedLoaders;     // global references kept for sends still using them
    void* libjvm = nullptr;                   // never closed: the VM lives on
    std::optional<std::string> startFailure;  // a creation that failed is not tried again
};

State& GetState() {
    static State* state = new State;  // outlives every static destructor that might send
    return *state;
}

// Paths in the order Start tries them; an unset or empty variable adds none. JAVA_HOME=/opt/jdk
// gives /opt/jdk/lib/server/libjvm.so, and the bare name at the end leaves the search to the
// dynamic loader.
std::vector<std::string> LibJvmCandidates() {
    std::vector<std::string> out;
    if (const char* path = std::getenv("FROGPET_LIBJVM"); path && *path) out.emplace_back(path);
    if (const char* home = std::getenv("JAVA_HOME"); home && *home) {
        out.push_back(std::string(home) + "/lib/server/libjvm.so");
    }
#ifdef FROGPET_DEFAULT_JAVA_HOME
    out.push_back(std::string(FROGPET_DEFAULT_JAVA_HOME) + "/lib/server/libjvm.so");
#endif
    out.emplace_back("libjvm.so");
    return out;
}

// A VM already made in this process, through a libjvm that is already loaded.
JavaVM* FindCreated(State& s) {
    // RTLD_DEFAULT sees only globally visible symbols, so a libjvm loaded privately needs the two
    // lookups through a handle that follow.
    auto get = reinterpret_cast<GetCreatedJavaVms>(dlsym(RTLD_DEFAULT, "JNI_GetCreatedJavaVMs"));
    if (!get && s.libjvm) get = reinterpret_cast<GetCreatedJavaVms>(dlsym(s.libjvm, "JNI_GetCreatedJavaVMs"));
    if (!get) {
        if (void* loaded = dlopen("libjvm.so", RTLD_LAZY | RTLD_NOLOAD)) {
            get = reinterpret_cast<GetCreatedJavaVms>(dlsym(loaded, "JNI_GetCreatedJavaVMs"));
            dlclose(loaded);  // RTLD_NOLOAD took a reference of its own
        }
    }
    if (!get) return nullptr;
    JavaVM* vm = nullptr;
    jsize count = 0;
    if (get(&vm, 1, &count) != JNI_OK || count < 1) return nullptr;
    return vm;
}

// The caller must hold the mutex. Start uses this instead of Find because std::mutex is not
// recursive and a second lock would deadlock.
JavaVM* FindLocked(State& s) {
    if (!s.vm) s.vm = FindCreated(s);
    return s.vm;
}

}  // namespace

bool JavaRuntime::Available() {
    return true;
}

void JavaRuntime::Adopt(JavaVM* vm, jobject classLoader) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    // Stored before the loader is looked at, so the VM is adopted even when the loader is not. A
    // null VM makes the next Find search the process again.
    s.vm = vm;
    if (!vm || !classLoader) return;
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return;
    // Two references to one object can have different handle values, so the VM has to compare
    // them; adopting the same loader twice adds no reference.
    if (s.classLoader && env->IsSameObject(s.classLoader, classLoader)) return;
    // A loader handed out before stays alive: ClassLoader() gives it to a
    // send on another thread without holding the lock across its use, so
    // deleting it here could free it under that send. A host has one binding
    // class, so this list stays short.
    if (s.classLoader) s.replacedLoaders.push_back(s.classLoader);
    // The argument may be a local reference, which ends with the native call that received it and
    // is not valid on other threads.
    s.classLoader = env->NewGlobalRef(classLoader);
}

JavaVM* JavaRuntime::Find() {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    return FindLocked(s);
}

JavaVM* JavaRuntime::Start(const std::string& classPath, const std::vector<std::string>& options) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    // A VM that has appeared since wins over a remembered failure.
    if (JavaVM* vm = FindLocked(s)) return vm;
    if (s.startFailure) throw std::runtime_error(*s.startFailure);

    std::string errors;
    for (const std::string& path : LibJvmCandidates()) {
        // RTLD_GLOBAL lets later RTLD_DEFAULT lookups find this library's symbols.
        s.libjvm = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
        if (s.libjvm) break;
        const char* why = dlerror();
        errors += (errors.empty() ? "" : "; ") + std::string(why ? why : path);
    }
    if (!s.libjvm) {
        s.startFailure = "cannot open libjvm.so: " + errors;
        throw std::runtime_error(*s.startFailure);
    }
    // Opening the library may reveal a running VM that the first search could not reach.
    if (JavaVM* vm = FindLocked(s)) return vm;
    auto create = reinterpret_cast<CreateJavaVm>(dlsym(s.libjvm, "JNI_CreateJavaVM"));
    if (!create) {
        s.startFailure = "libjvm.so has no JNI_CreateJavaVM";
        throw std::runtime_error(*s.startFailure);
    }

    std::vector<std::string> texts;
    texts.push_back("-Djava.class.path=" + classPath);
    texts.emplace_back("-Xrs");  // the game keeps its own signal handling (Ctrl-C, SIGTERM)
    texts.insert(texts.end(), options.begin(), options.end());
    // The texts must be complete by now: the options point into their buffers, which have to stay
    // put until creation returns.
    std::vector<JavaVMOption> vmOptions(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        vmOptions[i].optionString = texts[i].data();
        vmOptions[i].extraInfo = nullptr;
    }
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    // An option the VM does not know makes the creation fail, and that failure is then remembered.
    args.ignoreUnrecognized = JNI_FALSE;

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    const jint rc = create(&vm, reinterpret_cast<void**>(&env), &args);
    if (rc != JNI_OK || !vm) {
        s.startFailure = "JNI_CreateJavaVM failed with code " + std::to_string(rc);
        throw std::runtime_error(*s.startFailure);
    }
    s.vm = vm;
    return vm;
}

// Only JNI_EDETACHED leads to an attach; another error, such as an unsupported version, gives
// nullptr. A daemon thread does not hold up the VM's shutdown.
JNIEnv* JavaRuntime::Env() {
    JavaVM* vm = Find();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    const jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (rc == JNI_OK) return env;
    if (rc != JNI_EDETACHED) return nullptr;
    if (vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
    return env;
}

jobject JavaRuntime::ClassLoader() {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    return s.classLoader;
}

void JavaRuntime::ForgetClassLoader() {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    JNIEnv* env = nullptr;
    // Works only on a thread already attached; otherwise the references and the list stay as they
    // are. The VM itself remains recorded.
    if (!s.vm || s.vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return;
    if (s.classLoader) env->DeleteGlobalRef(s.classLoader);
    for (jobject loader : s.replacedLoaders) env->DeleteGlobalRef(loader);
    s.classLoader = nullptr;
    s.replacedLoaders.clear();
}

}  // namespace fp

#else  // no JNI headers at build time

namespace fp {

bool JavaRuntime::Available() {
    return false;
}
void JavaRuntime::Adopt(JavaVM_*, _jobject*) {}
JavaVM_* JavaRuntime::Find() {
    return nullptr;
}
JavaVM_* JavaRuntime::Start(const std::string&, const std::vector<std::string>&) {
    // Start promises a VM or an exception, so this stub throws where the others return null.
    throw std::runtime_error("this build has no Java support");
}
JNIEnv_* JavaRuntime::Env() {
    return nullptr;
}
_jobject* JavaRuntime::ClassLoader() {
    return nullptr;
}
void JavaRuntime::ForgetClassLoader() {}

}  // namespace fp

#endif
