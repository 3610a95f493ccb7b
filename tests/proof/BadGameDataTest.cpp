// An installed game-data file that is damaged: empty, cut short at
// different points, not a database, or with a page of its tables zeroed
// under an intact version row. Each is replaced by the packaged file on
// the next start, and the game data then reads whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <SQLiteCpp/Database.h>

#include "data/DatabaseManager.hpp"
#include "data/ItemModel.hpp"
#include "data/LevelModel.hpp"
#include "data/Query.hpp"
#include "data/VersionModel.hpp"
#include "engine/platform/Paths.hpp"
#include "tests/support/CaseNames.hpp"
#include "tests/support/LogCapture.hpp"

namespace fp {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

constexpr size_t kPage = 4096;  // the packaged file's page size

struct DamageCase {
    const char* name;
    // The installed file made from the packaged bytes.
    std::string (*damage)(const std::string& packaged);
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

// The page of a table, numbered from 1 as SQLite does.
size_t RootPage(const fs::path& file, const std::string& table) {
    SQLite::Database db(file.string(), SQLite::OPEN_READONLY);
    SQLite::Statement s(db, "select rootpage from sqlite_master where name = ?");
    s.bind(1, table);
    s.executeStep();
    return static_cast<size_t>(s.getColumn(0).getInt());
}

fs::path PackagedExcel() {
    return Paths::PackageFolder() / "assets" / "excel.sqlite";
}

class BadGameData : public testing::TestWithParam<DamageCase> {
protected:
    void SetUp() override { DatabaseManager::Close(); }
    void TearDown() override { DatabaseManager::Close(); }
    LogCapture log;
};

TEST_P(BadGameData, IsReplacedAndTheGameDataReadsWhole) {
    const std::string packaged = Bytes(PackagedExcel());
    ASSERT_GT(packaged.size(), 4 * kPage);
    const fs::path installed = Paths::StorageFolder() / "excel.sqlite";
    fs::create_directories(installed.parent_path());
    WriteBytes(installed, GetParam().damage(packaged));

    DatabaseManager& manager = DatabaseManager::Instance();
    // Compared whole, never printed: the bytes are binary.
    EXPECT_TRUE(Bytes(installed) == packaged) << "the damaged file was kept";
    SQLite::Database& excel = manager.ExcelConnection();
    EXPECT_EQ(excel.execAndGet("pragma integrity_check").getString(), "ok");
    EXPECT_EQ(Query<VersionModel>(excel).First()->num, 9);
    EXPECT_EQ(Query<LevelModel>(excel).Count(), 25);
    EXPECT_EQ(Query<ItemModel>(excel).Count(), 6);
}

INSTANTIATE_TEST_SUITE_P(
    ProofTest, BadGameData,
    testing::Values(
        DamageCase{"Empty", [](const std::string&) { return std::string(); }},
        DamageCase{"HeaderOnly", [](const std::string& p) { return p.substr(0, 100); }},
        DamageCase{"FirstPage", [](const std::string& p) { return p.substr(0, kPage); }},
        DamageCase{"Half", [](const std::string& p) { return p.substr(0, p.size() / 2); }},
        DamageCase{"AllButLastPage", [](const std::string& p) { return p.substr(0, p.size() - kPage); }},
        DamageCase{"CutInsideLastPage",
                   [](const std::string& p) { return p.substr(0, p.size() - kPage / 2); }},
        DamageCase{"NotADatabase", [](const std::string& p) { return std::string(p.size(), '\x5a'); }},
        DamageCase{"LevelPageZeroed",
                   [](const std::string& p) {
                       // The version row stays readable; the levels are gone.
                       const size_t page = RootPage(PackagedExcel(), "LevelModel");
                       std::string bytes = p;
                       bytes.replace((page - 1) * kPage, kPage, std::string(kPage, '\0'));
                       return bytes;
                   }}),
    fp::PrintedName{});

}  // namespace
}  // namespace fp
