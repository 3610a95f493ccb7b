// Leak-checker defaults for this binary when it is built with the
// sanitizers, so the Java VM tests behave the same run by ctest (which also
// passes them in LSAN_OPTIONS) or by hand. Unused without the sanitizers.
//
// The VM is never destroyed, so what it holds at exit is its own; and the
// checker's scan of thread-local storage faults on the VM's threads, so that
// scan is off (it can only make the checker report more, never less).
extern "C" {

const char* __lsan_default_options() {
    return "use_tls=0";
}

const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:add_to_global_resize\n";
}
}
