// The game fixture over small game data of the rules tests' own: levels
// 1..6 (6 is the last) and level 8, whose next row is missing; no 7, no 9;
// no appearance rows unless a test writes them.
#pragma once

#include <vector>

#include "engine/assets/Assets.hpp"
#include "tests/support/GameFixture.hpp"

namespace fp::test {

class RulesFixture : public GameFixture {
protected:
    static std::vector<LevelRow> DefaultLevels() {
        return {{1, 10, 1, 2, 5}, {2, 20, 2, 3, 6}, {3, 30, 3, 4, 7}, {4, 40, 4, 5, 8},
                {5, 50, 5, 6, 9}, {6, 0, 6, 7, 10}, {8, 10, 8, 9, 12}};
    }
    void SetUp() override {
        GameFixture::SetUp();
        Assets::SetRoot(package.Path() / "assets");
        WriteGameData(DefaultLevels(), {});
    }
};

}  // namespace fp::test
