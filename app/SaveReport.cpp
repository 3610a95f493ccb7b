/*
 * Registers a listener for saves that reads the saved row back by id and prints it as one JSON
 * line. The table name selects the model type, whose mapping supplies the name printed; an unknown
 * table or missing row gives an empty string, which the listener skips.
 */
#include "app/SaveReport.hpp"

#include <optional>
#include <string>

#include "app/RecordJson.hpp"
#include "data/DatabaseManager.hpp"
#include "data/OwnedGoldModel.hpp"
#include "data/OwnedItemModel.hpp"
#include "data/OwnedPetModel.hpp"
#include "data/Query.hpp"

namespace fp {

namespace {

template <class T>
std::string RowLine(int id) {
    const std::optional<T> row =
        Query<T>(DatabaseManager::Instance().DataConnection()).Where("id", id).First();
    if (!row) return {};
    return "saved " + std::string(T::Mapping().name) + " " +
           RecordJson::From(*row).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

SaveReport::SaveReport(std::ostream& out) : out_(out) {
    DatabaseManager::SetSaveListener([this](std::string_view table, int id) {
        const std::string line = Line(table, id);
        if (!line.empty()) out_ << line << '\n' << std::flush;
    });
}

SaveReport::~SaveReport() {
    // The listener holds a pointer to this object, so it must be gone before the object is.
    // Clearing empties the one shared slot, whoever filled it last.
    DatabaseManager::SetSaveListener(nullptr);
}

std::string SaveReport::Line(std::string_view table, int id) {
    if (table == OwnedPetModel::Mapping().name) return RowLine<OwnedPetModel>(id);
    if (table == OwnedGoldModel::Mapping().name) return RowLine<OwnedGoldModel>(id);
    if (table == OwnedItemModel::Mapping().name) return RowLine<OwnedItemModel>(id);
    return {};
}

}  // namespace fp
