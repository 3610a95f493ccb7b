// Storage, settings, the wall clock, the package reader and the log.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "engine/platform/Clock.hpp"
#include "engine/platform/Device.hpp"
#include "engine/platform/Paths.hpp"
#include "engine/platform/Prefs.hpp"
#include "tests/support/LogCapture.hpp"
#include "tests/support/TempFolder.hpp"

namespace fp {
namespace {

TEST(PrefsTest, SettingSurvivesAReload) {
    EXPECT_EQ(Prefs::GetInt("Mute", 0), 0);
    Prefs::SetInt("Mute", 1);
    Prefs::Reload();  // as a restart would
    EXPECT_EQ(Prefs::GetInt("Mute", 0), 1);
    EXPECT_TRUE(std::filesystem::exists(Paths::StorageFolder() / Prefs::kFileName));
}

TEST(PrefsTest, UnreadableFileReadsAsNoSettings) {
    LogCapture log;
    std::ofstream(Paths::StorageFolder() / Prefs::kFileName) << "{ broken";
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("Mute", 7), 7);
    EXPECT_TRUE(log.HasError());
    Prefs::SetInt("Mute", 0);  // and a new save replaces the broken file
    Prefs::Reload();
    EXPECT_TRUE(Prefs::HasKey("Mute"));
}

TEST(PrefsTest, EachStorageFolderHasItsOwnSettings) {
    Prefs::SetInt("Mute", 1);
    test::TempFolder other;
    Paths::SetStorageFolder(other.Path());
    EXPECT_FALSE(Prefs::HasKey("Mute"));
}

TEST(WallClockTest, FrozenClockMovesOnlyWhenAdvanced) {
    const auto t0 = std::chrono::system_clock::time_point{} + std::chrono::hours(480000);
    WallClock::Freeze(t0);
    EXPECT_EQ(WallClock::Now(), t0);
    WallClock::Advance(std::chrono::minutes(4200));
    EXPECT_EQ(WallClock::Now(), t0 + std::chrono::minutes(4200));
    WallClock::UseSystem();
    EXPECT_FALSE(WallClock::IsFrozen());
}

TEST(WallClockTest, OffsetMovesTheSystemClock) {
    const auto before = std::chrono::system_clock::now();
    WallClock::Advance(std::chrono::hours(2));
    EXPECT_GE(WallClock::Now() - before, std::chrono::hours(2));
}

TEST(PackageReaderTest, ReadsInsideThePackageAndRefusesEscapes) {
    test::TempFolder pkg;
    pkg.Write("package/assets/excel.sqlite", std::string("SQLite\0bytes", 12));
    pkg.Write("secret.txt", "no");
    Paths::SetPackageFolder(pkg.Path() / "package");
    const auto bytes = PackageReader::Read("assets/excel.sqlite");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->size(), 12u);
    LogCapture log;
    EXPECT_FALSE(PackageReader::Read("../secret.txt").has_value());
    EXPECT_TRUE(log.ContainsPart("package path refused"));
    EXPECT_FALSE(PackageReader::Read("missing").has_value());
}

// The flag (an override) beats FROGPET_PACKAGE, which beats the program's
// default; forgetting the overrides keeps the default.
TEST(PackageFolderTest, AnOverrideBeatsTheVariableWhichBeatsTheDefault) {
    const std::filesystem::path before = Paths::PackageFolder();
    ::unsetenv("FROGPET_PACKAGE");
    Paths::SetDefaultPackageFolder("/default/package");
    EXPECT_EQ(Paths::PackageFolder(), "/default/package");
    ::setenv("FROGPET_PACKAGE", "/variable/package", 1);
    EXPECT_EQ(Paths::PackageFolder(), "/variable/package");
    Paths::SetPackageFolder("/flag/package");
    EXPECT_EQ(Paths::PackageFolder(), "/flag/package");
    Paths::Reset();
    ::unsetenv("FROGPET_PACKAGE");
    EXPECT_EQ(Paths::PackageFolder(), "/default/package") << "Reset forgets overrides, not the default";
    Paths::SetDefaultPackageFolder(before);
}

// The first candidate beside the executable that holds the marker; the first
// one when none does, so that a missing package is reported where the
// installed one belongs.
TEST(PackageFolderTest, BesideTheExecutableTheFirstCandidateHoldingTheMarkerWins) {
    const auto self = Paths::ExecutableFolder();
    ASSERT_TRUE(self.has_value());
    test::TempFolder root;
    root.Write("built/assets/scenes/home.json", "{}");
    std::filesystem::create_directories(root.Path() / "installed");
    const auto installed = std::filesystem::relative(root.Path() / "installed", *self);
    const auto built = std::filesystem::relative(root.Path() / "built", *self);

    EXPECT_EQ(Paths::BesideExecutable({installed, built}, "assets"),
              (root.Path() / "built").lexically_normal());
    root.Write("installed/assets/scenes/home.json", "{}");
    EXPECT_EQ(Paths::BesideExecutable({installed, built}, "assets"),
              (root.Path() / "installed").lexically_normal());
    EXPECT_EQ(Paths::BesideExecutable({installed, built}, "missing"),
              (root.Path() / "installed").lexically_normal());
    EXPECT_FALSE(Paths::BesideExecutable({}, "assets").has_value());
}

// Each base and each accepted path are looked up in the file system once:
// what is remembered belongs to its base, so the same relative path under
// another folder whose link leads out is refused there, and again on every
// later ask.
TEST(ConfineTest, WhatIsRememberedBelongsToItsBase) {
    test::TempFolder inside, linked, outside;
    inside.Write("Mosquito/mosquito.json", "{}");
    outside.Write("mosquito.json", "{}");
    std::filesystem::create_directory_symlink(outside.Path(), linked.Path() / "Mosquito");
    for (int ask = 0; ask < 3; ++ask) {
        SCOPED_TRACE(ask);
        EXPECT_EQ(Paths::Confine(inside.Path(), "Mosquito/mosquito.json"),
                  inside.Path() / "Mosquito/mosquito.json");
        EXPECT_EQ(Paths::Confine(linked.Path(), "Mosquito/mosquito.json"), std::nullopt);
        EXPECT_EQ(Paths::Confine(inside.Path(), "Mosquito/../../x.json"), std::nullopt);
    }
}

TEST(AtomicWriteTest, ReplacesTheWholeFileAndLeavesNoTemporary) {
    test::TempFolder dir;
    const auto file = dir.Path() / "f.bin";
    ASSERT_TRUE(WriteFileAtomically(file, "old"));
    ASSERT_TRUE(WriteFileAtomically(file, "new bytes"));
    std::ifstream in(file);
    std::string s((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(s, "new bytes");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(dir.Path() / "no" / "such" / "dir", "x", &error));
    EXPECT_FALSE(error.empty());
}

TEST(DeviceTest, ModelNameIsNeverEmpty) {
    EXPECT_FALSE(Device::ModelName().empty());
}

TEST(LogTest, LinesAreKeptExactlyWithLevels) {
    LogCapture log;
    Log::Info("【veldt】====== 接收到App数据 jsonStr = {\"cmd\":1}");
    Log::Error("levelModel = null @ lv{0}", 7);
    Log::Debug("debug {} {}", 1, "two");
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "【veldt】====== 接收到App数据 jsonStr = {\"cmd\":1}");
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    EXPECT_EQ(lines[1].text, "levelModel = null @ lv7");
    EXPECT_EQ(lines[1].level, LogLevel::Error);
    EXPECT_EQ(lines[2].text, "debug 1 two");
    EXPECT_EQ(lines[2].level, LogLevel::Debug);
}

}  // namespace
}  // namespace fp

namespace fp {

// A host writes log lines from its own thread while the game adds and drops
// sinks (the debug console, a transcript): every line reaches the sinks that
// live while it is written, and nothing is torn down under a writer.
TEST(LogTest, SinksComeAndGoWhileOtherThreadsWrite) {
    std::atomic<bool> done{false};
    std::vector<std::thread> writers;
    for (int t = 0; t < 3; ++t) {
        writers.emplace_back([&] {
            while (!done) Log::Info("a line from another thread");
        });
    }
    size_t seen = 0;
    for (int i = 0; i < 300; ++i) {
        LogCapture capture;
        Log::Info("a line from the game");
        seen += capture.Count("a line from the game");
    }
    done = true;
    for (auto& w : writers) w.join();
    EXPECT_EQ(seen, 300u);
}

}  // namespace fp
