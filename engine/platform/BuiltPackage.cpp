// Linked into binaries that run only inside the build tree: the package
// folder the build made is their default, so they need no flag for it. An
// object of its own (never an archive member), so the linker keeps it.
#include "engine/platform/Paths.hpp"

namespace {
const bool kBuiltPackageSet = [] {
    fp::Paths::SetDefaultPackageFolder(FROGPET_BUILT_PACKAGE_DIR);
    return true;
}();
}  // namespace
