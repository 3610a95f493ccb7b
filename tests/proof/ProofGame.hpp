// A whole headless game on the package's home scene for the tests of bad
// input: a storage folder of the test's own (to fill with damaged or
// hostile files before the start), a host link that answers nothing (the
// test delivers the host's texts itself), the log captured.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include <SQLiteCpp/Database.h>

#include "app/AutoPlayer.hpp"
#include "app/GameRun.hpp"
#include "data/DatabaseManager.hpp"
#include "engine/platform/Paths.hpp"
#include "host/HostLink.hpp"
#include "tests/support/LogCapture.hpp"
#include "tests/support/TempFolder.hpp"

namespace fp::test {

// Takes the game's commands and answers none.
class SilentHost final : public HostLink {
public:
    void Send(const std::string&, const Trace&) override {}
};

inline std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ProofGame : public testing::Test {
protected:
    void TearDown() override {
        if (run) run->Stop();
        run.reset();
        DatabaseManager::Close();
    }

    std::filesystem::path Store() const { return storage.Path(); }
    std::filesystem::path PlayerFile() const { return storage.Path() / "data.sqlite"; }
    std::filesystem::path GameDataFile() const { return storage.Path() / "excel.sqlite"; }
    static std::filesystem::path PackagedGameData() {
        return Paths::PackageFolder() / "assets" / "excel.sqlite";
    }

    // The packaged game data installed in the storage folder, changed by
    // `sql` and stamped with `version` (9 or more: the game keeps it).
    void InstallGameData(const std::string& sql, int version = 9) {
        std::filesystem::copy_file(PackagedGameData(), GameDataFile(),
                                   std::filesystem::copy_options::overwrite_existing);
        SQLite::Database db(GameDataFile().string(), SQLite::OPEN_READWRITE);
        if (!sql.empty()) db.exec(sql);
        db.exec("update VersionModel set num = " + std::to_string(version));
    }

    // Starts the home scene (with its home panel) and runs a few frames; the
    // serial text, when given, goes to the bridge as the host's answer.
    void Start(const std::optional<std::string>& deviceInfo) {
        GameRun::Options o;
        o.storage = storage.Path();
        o.seed = 5;
        o.clockStart = std::chrono::system_clock::from_time_t(1740819600);  // 2025-03-01 09:00:00 UTC
        o.hostLink = &host;
        run = std::make_unique<GameRun>(o);
        ASSERT_TRUE(run->Start());
        ASSERT_TRUE(AutoPlayer::EnsureHomePanel(*run));
        run->StepFrames(2);
        if (deviceInfo) run->Deliver(*deviceInfo);
        run->StepFrames(10);
    }
    void Deliver(const std::string& text) {
        run->Deliver(text);
        run->StepFrames(2);
    }
    // The AutoPlayer for a while: the game must go on under it.
    AutoPlayer::Counts Play(uint64_t frames) {
        AutoPlayer player(*run);
        while (player.FramesRun() < frames && !run->CloseRequested()) player.Act();
        return player.GetCounts();
    }

    TempFolder storage;
    SilentHost host;
    LogCapture log;
    std::unique_ptr<GameRun> run;
};

}  // namespace fp::test
