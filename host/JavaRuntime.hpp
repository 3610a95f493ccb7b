// The process's one Java VM, for the JNI host link.
//
// Java stays optional: libjvm is opened at run time (never linked), and a
// build without the JDK headers compiles this to a runtime that finds no VM.
// A process holds at most one VM, ever: once created it is never destroyed,
// because no second VM can be made in a process after the first is gone.
//
// Android: the host's VM is handed over with Adopt (from JNI_OnLoad).
// Desktop and tests: Start creates the VM on first use, or takes the one
// already running in the process.
//
// libjvm.so is looked for at $FROGPET_LIBJVM, then $JAVA_HOME/lib/server,
// then the JDK the build was configured with, then the loader's search path.
#pragma once

#include <string>
#include <vector>

struct JavaVM_;
struct JNIEnv_;
class _jobject;

namespace fp {

class JavaRuntime {
public:
    // False in a build without JNI support.
    static bool Available();

    // Takes the VM that runs this process's host and, optionally, a class
    // loader that sees the host application's classes (a thread attached
    // from native code otherwise sees only the system classes). A global
    // reference to the loader is kept; a loader replaced by another stays
    // alive too, since a send on another thread may still be using it.
    static void Adopt(JavaVM_* vm, _jobject* classLoader = nullptr);

    // The adopted VM, else one already created in this process, else nullptr.
    static JavaVM_* Find();

    // Find(), else a new VM with `classPath` and the extra VM options. The
    // options only matter for the call that creates the VM. Throws
    // std::runtime_error when libjvm cannot be opened or the VM not created;
    // a failed creation is not tried again.
    static JavaVM_* Start(const std::string& classPath, const std::vector<std::string>& options = {});

    // The calling thread's environment; a thread not yet attached is
    // attached as a daemon and stays attached. nullptr when no VM runs.
    static JNIEnv_* Env();

    // The loader given to Adopt (a global reference), or nullptr. A loader
    // once handed out stays valid until ForgetClassLoader.
    static _jobject* ClassLoader();

    // Drops the adopted loaders, for a VM unloading the binding library:
    // no send may be under way.
    static void ForgetClassLoader();
};

}  // namespace fp
