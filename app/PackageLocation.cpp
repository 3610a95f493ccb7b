#include "app/PackageLocation.hpp"

#include "engine/platform/Paths.hpp"

// Both relative to the executable's folder, set by the build from the
// install layout and the build tree's.
#ifndef FROGPET_PACKAGE_FROM_BINDIR
#define FROGPET_PACKAGE_FROM_BINDIR "../share/frogpet"
#endif
#ifndef FROGPET_PACKAGE_FROM_BUILD
#define FROGPET_PACKAGE_FROM_BUILD "../package"
#endif

namespace fp {

std::filesystem::path PackageLocation::Find() {
    const auto found =
        Paths::BesideExecutable({FROGPET_PACKAGE_FROM_BINDIR, FROGPET_PACKAGE_FROM_BUILD}, "assets");
    return found ? *found : std::filesystem::path("package");
}

}  // namespace fp
