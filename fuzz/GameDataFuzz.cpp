// Fuzzes the opening of a game-data file built from the input, twice per
// input:
//  - installed: the input lies in the storage folder as "excel.sqlite" and
//    the package holds the good file. The manager must come up (the good
//    package is always there to fall back on) and leave the installed file
//    as it was or as the package's copy, never anything else;
//  - packaged: the package holds the input and nothing is installed. The
//    manager comes up with the input installed, or fails with nothing
//    installed (no partial file).
// Either way every game-data table is then read through the record mapper
// and every weight table parsed and drawn from, as the game would; a failure
// thrown by a query is allowed, a crash or a sanitizer report is not.
// Files live under /dev/shm when it exists: flushes are cheap there.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "data/DatabaseManager.hpp"
#include "data/FormModel.hpp"
#include "data/ItemModel.hpp"
#include "data/LevelModel.hpp"
#include "data/Query.hpp"
#include "data/RefreshModel.hpp"
#include "data/VersionModel.hpp"
#include "engine/core/Random.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Paths.hpp"
#include "fuzz/FuzzCheck.hpp"
#include "game/RandomUtilities.hpp"
#include "game/WeightTable.hpp"

namespace {

namespace fs = std::filesystem;

struct Folders {
    fs::path root;  // removed when the process ends
    fs::path storage;
    fs::path goodPackage;
    fs::path fuzzedPackage;
    std::string goodBytes;
};

std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

Folders& Setup() {
    static Folders* folders = [] {
        fp::Log::SetConsoleLevel("off");
        auto* f = new Folders;
        const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        const fs::path root = base / ("frogpet-gamedata-fuzz-" + std::to_string(getpid()));
        fs::remove_all(root);
        f->root = root;
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(Setup().root, ec);
        });
        f->storage = root / "storage";
        f->goodPackage = root / "good";
        f->fuzzedPackage = root / "fuzzed";
        fs::create_directories(f->storage);
        fs::create_directories(f->goodPackage / "assets");
        fs::create_directories(f->fuzzedPackage / "assets");
        // The build's own package: the game data it compiled.
        const auto good = ReadFile(fp::Paths::PackageFolder() / "assets" / "excel.sqlite");
        FUZZ_CHECK(good.has_value() && !good->empty());
        f->goodBytes = *good;
        WriteFile(f->goodPackage / "assets" / "excel.sqlite", f->goodBytes);
        fp::Paths::SetStorageFolder(f->storage);
        fp::DatabaseManager::SetSerialSource([] { return std::optional<std::string>("fuzz-serial"); });
        return f;
    }();
    return *folders;
}

void ClearStorage(const Folders& f) {
    fp::DatabaseManager::Close();
    for (const auto& entry : fs::directory_iterator(f.storage)) fs::remove_all(entry.path());
}

template <class T>
void ReadAll(SQLite::Database& db) {
    try {
        const auto rows = fp::Query<T>(db).All();
        (void)rows;
    } catch (const std::exception&) {
        // A corrupt table may fail its query; that failure reaches the caller.
    }
}

// What the game does with game data: every table read, every weight table
// drawn from.
void UseGameData(fp::DatabaseManager& manager) {
    SQLite::Database& excel = manager.ExcelConnection();
    ReadAll<fp::ItemModel>(excel);
    ReadAll<fp::LevelModel>(excel);
    ReadAll<fp::FormModel>(excel);
    ReadAll<fp::VersionModel>(excel);
    try {
        for (const auto& row : fp::Query<fp::RefreshModel>(excel).All()) {
            try {
                const auto table = fp::WeightTable::Parse(row.appear_weight);
                int32_t id = 0;
                fp::RandomUtilities::UniformRandom(table, id);
            } catch (const std::runtime_error&) {
            }
        }
    } catch (const std::exception&) {
    }
    try {
        fp::Query<fp::LevelModel>(excel).Where("id", 5).First();
    } catch (const std::exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Folders& f = Setup();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const fs::path installed = f.storage / "excel.sqlite";
    fp::Random::Seed(size);

    // Installed file from the input, good package.
    ClearStorage(f);
    WriteFile(installed, bytes);
    fp::Paths::SetPackageFolder(f.goodPackage);
    {
        fp::DatabaseManager* manager = nullptr;
        try {
            manager = &fp::DatabaseManager::Instance();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "the manager failed over a good package: %s\n", e.what());
            FUZZ_CHECK(false);
        }
        const auto now = ReadFile(installed);
        FUZZ_CHECK(now && (*now == bytes || *now == f.goodBytes));
        UseGameData(*manager);
    }

    // Packaged file from the input, nothing installed.
    ClearStorage(f);
    WriteFile(f.fuzzedPackage / "assets" / "excel.sqlite", bytes);
    fp::Paths::SetPackageFolder(f.fuzzedPackage);
    {
        fp::DatabaseManager* manager = nullptr;
        try {
            manager = &fp::DatabaseManager::Instance();
        } catch (const std::exception&) {
            FUZZ_CHECK(!fs::exists(installed));
        }
        if (manager) {
            const auto now = ReadFile(installed);
            FUZZ_CHECK(now && *now == bytes);
            UseGameData(*manager);
        }
    }
    ClearStorage(f);
    return 0;
}
