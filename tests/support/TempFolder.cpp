/*
 * Builds a separate, empty directory per object from process id and counter, and deletes the tree
 * on destruction.
 */
#include "tests/support/TempFolder.hpp"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>

namespace fp::test {

TempFolder::TempFolder() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("frogpet-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids recur, so a killed run may have left files under this name.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    // With an error code, a failed removal is ignored; a throw from a destructor would terminate.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempFolder::Write(std::string_view relative, std::string_view bytes) const {
    // An absolute `relative` would replace path_ and land outside the folder.
    const auto p = path_ / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p;
}

}  // namespace fp::test
