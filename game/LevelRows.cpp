/*
 * Builds a fresh query on the game-data connection per call and caches nothing.
 */
#include "game/LevelRows.hpp"

#include "data/DatabaseManager.hpp"
#include "data/Query.hpp"

namespace fp {

std::optional<LevelModel> LevelRows::Find(int level) {
    return Query<LevelModel>(DatabaseManager::Instance().ExcelConnection()).Where("id", level).First();
}

}  // namespace fp
