// The built game data (package/assets/excel.sqlite) against the rules the
// rest of the game relies on: level chain, forms, prices, insects and their
// appearance tables.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <nlohmann/json.hpp>

#include "data/FormModel.hpp"
#include "data/ItemModel.hpp"
#include "data/LevelModel.hpp"
#include "data/Query.hpp"
#include "data/RefreshModel.hpp"
#include "data/VersionModel.hpp"
#include "engine/platform/Paths.hpp"

namespace fp {
namespace {

// Loads the level, form, item and refresh tables from the read-only database before each test,
// then checks the rows against each other. Levels lead to forms by their form number, refresh rows
// lead to levels by pet_lv and to items through the ids in their JSON weights. Levels 1 to 4 are
// treated as tadpoles and 5 upward as frogs, which is why several loops start at 5. Expectations
// inside loops mostly let the loop go on, so one run can report several bad rows; assertions stop
// the test where later code needs the value.
constexpr int kVirtualHeight = 1920;

// Holds at least one Chinese character and no Latin letter.
bool IsChinese(const std::string& text) {
    // One Latin letter anywhere decides against the text, even after a Chinese character, while
    // digits and punctuation are ignored. Empty text gives false. UTF-8 continuation bytes lie in
    // 80..BF, so they are never taken for a letter or for a lead byte in E4..E9.
    bool cjk = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return false;
        // U+4E00..U+9FFF is E4 B8 80 .. E9 BF BF in UTF-8.
        if (c >= 0xE4 && c <= 0xE9 && i + 2 < text.size()) cjk = true;
    }
    return cjk;
}

// A JSON array of integers, as the insects read their flight lists.
std::vector<int> IntList(const std::string& text) {
    std::vector<int> out;
    // Malformed JSON throws here, and GoogleTest reports the exception as a failure of the running
    // test.
    for (const auto& v : nlohmann::json::parse(text)) out.push_back(v.get<int>());
    return out;
}

class GameDataContentTest : public testing::Test {
protected:
    void SetUp() override {
        for (auto& l : Query<LevelModel>(db).OrderBy("id").All()) levels[l.id] = l;
        for (auto& f : Query<FormModel>(db).All()) forms[f.id] = f;
        for (auto& i : Query<ItemModel>(db).All()) items[i.id] = i;
        refresh = Query<RefreshModel>(db).All();
        // A fatal failure in SetUp skips the test body, and it keeps rbegin() below from being
        // used on an empty map.
        ASSERT_FALSE(levels.empty());
        lastLevel = levels.rbegin()->first;
    }

    // Feedings, each the current level's feed_exp with the surplus carried
    // on (the game's growth rule), from a new pet at level 1 until `target`.
    int FeedingsUntil(int target) const {
        // With lvup_exp 10 and feed_exp 4 at level 1, the feedings bring exp to 4, 8 and then 12:
        // the third reaches level 2 and carries 2 over.
        int level = 1, exp = 0, feedings = 0;
        while (level < target) {
            const LevelModel* row = &levels.at(level);
            // Read once per feeding, so a surplus carried into the next level is not recalculated
            // with that level's feed_exp.
            int gain = row->feed_exp;
            ++feedings;
            // One feeding may pass several levels, so the surplus is tried against each new row in
            // turn. Hitting lvup_exp exactly also levels up, with a gain of 0 left.
            for (;;) {
                const int t = exp + gain;
                if (t < row->lvup_exp) {
                    exp = t;
                    break;
                }
                exp = 0;
                gain = t - row->lvup_exp;
                row = &levels.at(++level);
                // A requirement of 0 marks the last level. Without this stop, no total would be
                // below it and the next at() would throw for a level that does not exist.
                if (row->lvup_exp == 0) break;
            }
            // Ends the loop when the table gives no progress, for example a feed_exp of 0 below
            // the target.
            if (feedings > 100000) {
                ADD_FAILURE() << "level " << target << " is never reached";
                break;
            }
        }
        return feedings;
    }

    SQLite::Database db{(Paths::PackageFolder() / "assets" / "excel.sqlite").string(), SQLite::OPEN_READONLY};
    std::map<int, LevelModel> levels;
    std::map<int, FormModel> forms;
    std::map<int, ItemModel> items;
    std::vector<RefreshModel> refresh;
    int lastLevel = 0;
};

TEST_F(GameDataContentTest, VersionIsKeptOnceInstalled) {
    const auto version = Query<VersionModel>(db).First();
    ASSERT_TRUE(version.has_value());
    EXPECT_GE(version->num, 9);
    EXPECT_EQ(db.execAndGet("pragma journal_mode").getString(),
              "delete");  // no WAL files beside it when read
}

TEST_F(GameDataContentTest, LevelsRunFromOneWithoutGapsAndEndInTheOnlyLastLevel) {
    EXPECT_GE(levels.size(), 20u);
    int expected = 1;
    for (const auto& [id, level] : levels) {
        // The map yields ids in ascending order, so comparing with a counter finds a missing id
        // and a wrong start alike.
        EXPECT_EQ(id, expected++);
        if (id == lastLevel) {
            EXPECT_EQ(level.lvup_exp, 0) << level.ToString();
        } else {
            EXPECT_GT(level.lvup_exp, 0) << level.ToString();
            EXPECT_GT(level.feed_exp, 0) << level.ToString();
        }
        EXPECT_GT(level.feed_gold, 0) << level.ToString();
        EXPECT_TRUE(IsChinese(level.lvup_dialogue)) << level.ToString();
    }
}

TEST_F(GameDataContentTest, RequirementsAndPricesNeverFall) {
    for (int id = 2; id <= lastLevel; ++id) {
        const LevelModel& before = levels.at(id - 1);
        const LevelModel& now = levels.at(id);
        // The last level's requirement is 0, which would count as a fall from the level before.
        if (id != lastLevel) {
            EXPECT_GE(now.lvup_exp, before.lvup_exp) << now.ToString();
        }
        EXPECT_GE(now.feed_gold, before.feed_gold) << now.ToString();
        EXPECT_GE(now.tongue_range, before.tongue_range) << now.ToString();
        EXPECT_GE(now.form, before.form) << now.ToString();
    }
    for (int id = 5; id <= lastLevel; ++id) EXPECT_GT(levels.at(id).tongue_range, 0) << id;
}

TEST_F(GameDataContentTest, TadpolesGrowToFrogsThroughEveryForm) {
    for (int id = 1; id <= 4; ++id) EXPECT_EQ(levels.at(id).form, id);
    std::set<int> frogForms;
    for (int id = 5; id <= lastLevel; ++id) frogForms.insert(levels.at(id).form);
    // 7 jump, 8, 10 and 12 the three crawls, 9 win: every tap action unlocks.
    EXPECT_EQ(frogForms, (std::set<int>{5, 6, 7, 8, 9, 10, 11, 12}));
    for (const auto& [id, level] : levels) {
        // Must stop the test before forms.at() below, which would throw on a missing row without
        // naming the level.
        ASSERT_TRUE(forms.count(level.form)) << "no form row for " << level.ToString();
        EXPECT_GE(forms.at(level.form).scaling, 0.1f) << "form " << level.form;
    }
}

TEST_F(GameDataContentTest, FeedingsToFrogAndToTheLastLevel) {
    const int toFrog = FeedingsUntil(5);
    EXPECT_GE(toFrog, 10);
    EXPECT_LE(toFrog, 40);
    EXPECT_GE(FeedingsUntil(lastLevel), 200);
}

TEST_F(GameDataContentTest, InsectsFlyInTheirOwnBandsAndPaces) {
    EXPECT_GE(items.size(), 5u);
    // Equal pairs collapse in a set, so its size matches the number of items only if no two
    // insects share a pair. Pairs differ as a whole: {100, 200} and {100, 300} count as two.
    std::set<std::vector<int>> heights, speeds;
    for (const auto& [id, item] : items) {
        SCOPED_TRACE(item.name);
        EXPECT_TRUE(IsChinese(item.name));
        EXPECT_FALSE(item.icon.empty());
        EXPECT_GT(item.stack_num, 0);
        EXPECT_GT(item.exp_supply, 0);
        EXPECT_GE(item.mood_supply, 0);
        const auto h = IntList(item.fly_height), w = IntList(item.fly_width), s = IntList(item.fly_speed);
        // The lists are indexed at 0 and 1 below, so a shorter one has to end the test here.
        ASSERT_GE(h.size(), 2u);
        ASSERT_GE(w.size(), 2u);
        ASSERT_GE(s.size(), 2u);
        EXPECT_LT(h[0], h[1]);
        EXPECT_GT(h[0], 0);
        EXPECT_LE(h[1], kVirtualHeight);
        EXPECT_LT(w[0], w[1]);
        EXPECT_GT(w[0], 0);  // left of the line x = 4.62
        EXPECT_LT(s[0], s[1]);
        EXPECT_GT(s[0], 0);
        heights.insert({h[0], h[1]});
        speeds.insert({s[0], s[1]});
    }
    EXPECT_EQ(heights.size(), items.size());
    EXPECT_EQ(speeds.size(), items.size());
}

TEST_F(GameDataContentTest, EveryFrogLevelHasAnAppearanceRowNamingExistingInsects) {
    std::map<int, const RefreshModel*> byLevel;
    std::set<int> appearing;
    for (const auto& row : refresh) {
        SCOPED_TRACE("pet_lv " + std::to_string(row.pet_lv));
        // emplace leaves an existing key alone and returns false in `second`, which reveals a
        // repeated pet_lv. The stored pointers stay valid because `refresh` is not changed during
        // the test.
        EXPECT_TRUE(byLevel.emplace(row.pet_lv, &row).second) << "two rows";
        EXPECT_GE(row.refresh_num, 1);
        EXPECT_GE(row.appear_chance, 0.0);
        EXPECT_LE(row.appear_chance, 1.0);
        // The game truncates chance x 100: the designed percentage survives.
        EXPECT_EQ(std::trunc(row.appear_chance * 100.0), std::round(row.appear_chance * 100.0));
        const auto table = nlohmann::json::parse(row.appear_weight);
        ASSERT_TRUE(table.is_array());
        ASSERT_FALSE(table.empty());
        int sum = 0;
        for (const auto& entry : table) {
            ASSERT_TRUE(entry.is_array() && entry.size() >= 2) << row.appear_weight;
            // Checked before get<int>(), which would throw on a string and silently cut a
            // fraction.
            ASSERT_TRUE(entry[0].is_number_integer() && entry[1].is_number_integer()) << row.appear_weight;
            const int itemId = entry[0].get<int>(), weight = entry[1].get<int>();
            EXPECT_TRUE(items.count(itemId)) << "no item " << itemId;
            EXPECT_GE(weight, 0);
            sum += weight;
            appearing.insert(itemId);
        }
        // Single weights may be 0, but a table of nothing but zeros would leave no share to draw
        // from.
        EXPECT_GT(sum, 0);
        // The draw takes one from the last entry's share: it must keep some.
        if (table.size() > 1) {
            EXPECT_GE(table.back()[1].get<int>(), 2);
        }
    }
    // Only frog levels need a row; rows for lower levels are allowed.
    for (int level = 5; level <= lastLevel; ++level) EXPECT_TRUE(byLevel.count(level)) << "level " << level;
    // Ids were gathered over all rows, so an insect needs to be listed for just one level.
    for (const auto& [id, item] : items) EXPECT_TRUE(appearing.count(id)) << item.name << " never appears";
}

}  // namespace
}  // namespace fp
