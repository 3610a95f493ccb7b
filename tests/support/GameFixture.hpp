// A headless game for the tests of the rules, the pet and the panels: the
// wall clock frozen, a package folder of the test's own (its game data is
// the built package's, changed by SQL, or small tables the test writes)
// over an empty player file, the bus, and the game manager with the serial
// "u1", with a note of every message to the mailboxes a test asks for.
// Folders derive from it for what is their own (assets, panels, the pet).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

#include "data/DatabaseManager.hpp"
#include "data/DateTime.hpp"
#include "data/OwnedItemModel.hpp"
#include "data/OwnedPetModel.hpp"
#include "engine/assets/Assets.hpp"
#include "engine/assets/Templates.hpp"
#include "engine/platform/Clock.hpp"
#include "engine/platform/Paths.hpp"
#include "game/GameManager.hpp"
#include "host/Mediator.hpp"
#include "host/MessageCatalogue.hpp"
#include "tests/support/MessageLog.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/TestScene.hpp"

namespace fp::test {

// A game-data level row: id, lvup_exp, form, feed_exp, feed_gold (tongue_range 600).
struct LevelRow {
    int id, lvup_exp, form, feed_exp, feed_gold;
};
// A game-data appearance row: pet_lv, refresh_num, appear_chance, appear_weight.
struct RefreshRow {
    int pet_lv, refresh_num;
    double appear_chance;
    std::string appear_weight;
};

class GameFixture : public TestScene {
protected:
    void SetUp() override {
        WallClock::Freeze(std::chrono::system_clock::time_point{} + std::chrono::hours(480000));
        DatabaseManager::Close();
        builtPackage = Paths::PackageFolder();
        Paths::SetPackageFolder(package.Path());
        Templates::ClearCache();
    }
    void TearDown() override {
        DatabaseManager::Close();
        Templates::ClearCache();
        Assets::ResetRoot();
    }

    std::filesystem::path GameDataFile() const { return package.Path() / "assets" / "excel.sqlite"; }
    // The built package's game data as this package's.
    void UseBuiltGameData() {
        const auto built = builtPackage / "assets" / "excel.sqlite";
        ASSERT_TRUE(std::filesystem::exists(built)) << built;
        std::filesystem::create_directories(GameDataFile().parent_path());
        std::filesystem::copy_file(built, GameDataFile(), std::filesystem::copy_options::overwrite_existing);
    }
    // Small game data of the test's own: levels and appearance rows.
    void WriteGameData(const std::vector<LevelRow>& levels, const std::vector<RefreshRow>& refresh) {
        std::filesystem::create_directories(GameDataFile().parent_path());
        std::filesystem::remove(GameDataFile());
        SQLite::Database db(GameDataFile().string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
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
    // SQL on this package's game data, before the game first opens it.
    void ChangeGameData(const std::string& sql) {
        SQLite::Database db(GameDataFile().string(), SQLite::OPEN_READWRITE);
        db.exec(sql);
    }

    // The bus and the game manager with the serial "u1"; every message to
    // the `noted` mailboxes is noted in `messages` ("<mailbox>:<name>") and
    // by its note (notes[i] for noted[i]).
    GameManager& StartGame(std::initializer_list<const char*> noted = {MessageMailbox::Pet,
                                                                       MessageMailbox::HomePanel}) {
        world.CreateObject("Mediator").AddComponent<Mediator>();
        gm = &world.CreateObject("GameManager").AddComponent<GameManager>();
        gm->sn = "u1";
        for (const char* mailbox : noted) {
            auto& note = world.CreateObject(std::string("Notes") + mailbox).AddComponent<MessageLog>();
            note.mailbox = mailbox;
            note.sink = &messages;
            notes.push_back(&note);
            Mediator::Instance()->RegisterMaibox(mailbox, &note);
        }
        return *gm;
    }

    // A saved pet for "u1" (fed and cared for at 2024-03-05 14:07:09), made
    // the game manager's current record.
    OwnedPetModel& AdoptPet(int level, int exp = 0, int mood = 3, int status = 1, int totalExp = 0) {
        OwnedPetModel pet;
        pet.sn = "u1";
        pet.level = level;
        pet.exp = exp;
        pet.mood = mood;
        pet.status = status;
        pet.totalExp = totalExp;
        pet.feedDatetime = DateTime::Parse("2024-03-05 14:07:09").value();
        pet.moodDatetime = pet.feedDatetime;
        DatabaseManager::Instance().InsertModel(pet, true);
        gm->RefreshData();
        return *gm->ownedPetModel;
    }
    // A cage row of "u1", saved in order.
    OwnedItemModel Cage(int itemId, int num) {
        OwnedItemModel row;
        row.sn = "u1";
        row.itemId = itemId;
        row.num = num;
        DatabaseManager::Instance().InsertModel(row, true);
        return row;
    }

    std::optional<OwnedPetModel> StoredPet() {
        return DatabaseManager::Instance().QueryModel<OwnedPetModel>();
    }
    std::vector<OwnedItemModel> StoredCage() {
        return DatabaseManager::Instance().GetModels<OwnedItemModel>();
    }

    std::filesystem::path builtPackage;  // the package the build made
    TempFolder package;
    GameManager* gm = nullptr;
    std::vector<std::string> messages;
    std::vector<MessageLog*> notes;
};

}  // namespace fp::test
