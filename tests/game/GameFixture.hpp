// A headless scene for the rules: a World with its services, the bus, the
// game manager, a receiver that notes every message sent to "Pet" and
// "HomePanel", and a package holding a small game-data file of the test's
// choosing (levels, appearance rows) over an empty player file.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

#include "data/DatabaseManager.hpp"
#include "data/OwnedPetModel.hpp"
#include "engine/assets/Assets.hpp"
#include "engine/platform/Clock.hpp"
#include "engine/platform/Paths.hpp"
#include "game/GameManager.hpp"
#include "host/ColleagueReceiver.hpp"
#include "host/Mediator.hpp"
#include "host/MessageMailbox.hpp"
#include "tests/support/MessageLog.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/TestScene.hpp"

namespace fp::test {

// Level rows: id, lvup_exp, form, feed_exp, feed_gold, tongue_range.
struct LevelRow {
    int id, lvup_exp, form, feed_exp, feed_gold;
};
// Appearance rows: pet_lv, refresh_num, appear_chance, appear_weight.
struct RefreshRow {
    int pet_lv, refresh_num;
    double appear_chance;
    std::string appear_weight;
};

class GameFixture : public TestScene {
protected:
    // Levels 1..6 (6 is the last), level 8 whose next row is missing; no 7, no 9.
    static std::vector<LevelRow> DefaultLevels() {
        return {{1, 10, 1, 2, 5}, {2, 20, 2, 3, 6}, {3, 30, 3, 4, 7}, {4, 40, 4, 5, 8},
                {5, 50, 5, 6, 9}, {6, 0, 6, 7, 10}, {8, 10, 8, 9, 12}};
    }

    void SetUp() override {
        WallClock::Freeze(std::chrono::system_clock::time_point{} + std::chrono::hours(480000));
        DatabaseManager::Close();
        Paths::SetPackageFolder(package.Path());
        Assets::SetRoot(package.Path() / "assets");
        WriteGameData(DefaultLevels(), {});
    }
    void TearDown() override {
        DatabaseManager::Close();
        Assets::ResetRoot();
    }

    // Writes the package's game-data file (before the manager first opens it).
    void WriteGameData(const std::vector<LevelRow>& levels, const std::vector<RefreshRow>& refresh) {
        const auto file = package.Path() / "assets" / "excel.sqlite";
        std::filesystem::create_directories(file.parent_path());
        std::filesystem::remove(file);
        SQLite::Database db(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(R"(create table VersionModel (id integer primary key, num integer);
                   insert into VersionModel values (1, 9);
                   create table LevelModel (id integer primary key, lvup_exp integer, form integer,
                     lvup_dialogue varchar, tongue_range integer, feed_exp integer, feed_gold integer,
                     feed_icon varchar, estimate float);
                   create table RefreshModel (id integer primary key, pet_lv integer, refresh_num integer,
                     appear_chance float, appear_weight varchar);)");
        for (const LevelRow& l : levels) {
            SQLite::Statement s(db, "insert into LevelModel values (?, ?, ?, '', 600, ?, ?, '', 0)");
            s.bind(1, l.id);
            s.bind(2, l.lvup_exp);
            s.bind(3, l.form);
            s.bind(4, l.feed_exp);
            s.bind(5, l.feed_gold);
            s.exec();
        }
        int id = 1;
        for (const RefreshRow& r : refresh) {
            SQLite::Statement s(db, "insert into RefreshModel values (?, ?, ?, ?, ?)");
            s.bind(1, id++);
            s.bind(2, r.pet_lv);
            s.bind(3, r.refresh_num);
            s.bind(4, r.appear_chance);
            s.bind(5, r.appear_weight);
            s.exec();
        }
    }

    // The bus, the game manager with the serial "u1", and the message log.
    GameManager& StartGame() {
        world.CreateObject("Mediator").AddComponent<Mediator>();
        GameManager& gm = world.CreateObject("GameManager").AddComponent<GameManager>();
        gm.sn = "u1";
        for (const char* mailbox : {MessageMailbox::Pet, MessageMailbox::HomePanel}) {
            MessageLog& log = world.CreateObject(std::string("Log") + mailbox).AddComponent<MessageLog>();
            log.mailbox = mailbox;
            log.sink = &messages;
            logs.push_back(&log);
            Mediator::Instance()->RegisterMaibox(mailbox, &log);
        }
        return gm;
    }

    // A saved pet for "u1", made the game manager's current record.
    OwnedPetModel& AdoptPet(GameManager& gm, int level, int exp, int mood, int totalExp = 0) {
        OwnedPetModel pet;
        pet.sn = "u1";
        pet.level = level;
        pet.exp = exp;
        pet.mood = mood;
        pet.totalExp = totalExp;
        pet.status = 1;
        pet.feedDatetime = DateTime::Parse("2024-03-05 14:07:09").value();
        pet.moodDatetime = pet.feedDatetime;
        DatabaseManager::Instance().InsertModel(pet, true);
        gm.RefreshData();
        return *gm.ownedPetModel;
    }

    std::optional<OwnedPetModel> StoredPet() {
        return DatabaseManager::Instance().QueryModel<OwnedPetModel>();
    }

    TempFolder package;
    std::vector<std::string> messages;
    std::vector<MessageLog*> logs;
};

}  // namespace fp::test
