// A fresh folder under the system's temporary folder, removed with the
// object; optionally made the game's storage or package folder meanwhile.
#pragma once

#include <filesystem>
#include <string_view>

namespace fp::test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Writes a file below the folder, creating the folders on the way.
    std::filesystem::path Write(std::string_view relative, std::string_view bytes) const;

private:
    std::filesystem::path path_;
};

}  // namespace fp::test
