/*
 * Gives a benchmark an empty folder of its own and points the game's storage at it.
 */
#include "bench/BenchSupport.hpp"

#include <cstdlib>

#include "engine/platform/Paths.hpp"

namespace fp {

std::filesystem::path FreshStorage(const std::filesystem::path& scratch, const std::string& name) {
    const char* env = std::getenv("FROGPET_BENCH_DIR");
    // A variable that is set but empty counts as unset.
    const std::filesystem::path folder = (env && *env ? std::filesystem::path(env) : scratch) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    Paths::SetStorageFolder(folder);
    return folder;
}

}  // namespace fp
