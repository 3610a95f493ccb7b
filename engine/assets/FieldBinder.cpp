#include "engine/assets/FieldBinder.hpp"

#include "engine/platform/Log.hpp"

namespace fp {

FieldBinder::FieldBinder(const nlohmann::json& source, LinkSink links, std::string owner)
    : mode_(Mode::Read), source_(&source), links_(std::move(links)), owner_(std::move(owner)) {}

FieldBinder::FieldBinder(nlohmann::json& target) : mode_(Mode::Write), target_(&target) {}

void FieldBinder::Report(const char* field, const char* what) const {
    Log::Error("template field {}.{} ignored: {}", owner_, field, what);
}

}  // namespace fp
