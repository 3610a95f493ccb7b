#include "engine/assets/FieldBinder.hpp"

#include <nlohmann/json.hpp>

#include "engine/assets/JsonTypes.hpp"
#include "engine/platform/Log.hpp"

namespace fp {

FieldBinder::FieldBinder(const nlohmann::json& source, LinkSink links, std::string owner)
    : mode_(Mode::Read), source_(&source), links_(std::move(links)), owner_(std::move(owner)) {}

FieldBinder::FieldBinder(nlohmann::json& target) : mode_(Mode::Write), target_(&target) {}

template <class T>
void FieldBinder::Bind(const char* name, T& field) {
    if (mode_ == Mode::Write) {
        (*target_)[name] = field;
        return;
    }
    if (!source_->contains(name)) return;
    try {
        field = (*source_)[name].template get<T>();
    } catch (const std::exception& e) {
        Report(name, e.what());
    }
}

void FieldBinder::operator()(const char* name, bool& field) {
    Bind(name, field);
}
void FieldBinder::operator()(const char* name, int32_t& field) {
    Bind(name, field);
}
void FieldBinder::operator()(const char* name, int64_t& field) {
    Bind(name, field);
}
void FieldBinder::operator()(const char* name, uint32_t& field) {
    Bind(name, field);
}
void FieldBinder::operator()(const char* name, float& field) {
    Bind(name, field);
}
void FieldBinder::operator()(const char* name, double& field) {
    Bind(name, field);
}
void FieldBinder::operator()(const char* name, std::string& field) {
    Bind(name, field);
}
void FieldBinder::operator()(const char* name, Vector2& field) {
    Bind(name, field);
}
void FieldBinder::operator()(const char* name, Vector3& field) {
    Bind(name, field);
}
void FieldBinder::operator()(const char* name, Color& field) {
    Bind(name, field);
}

void FieldBinder::WriteLink(const char* name, SceneObject* object) {
    (*target_)[name] = object ? nlohmann::json(object->Path()) : nlohmann::json(nullptr);
}

void FieldBinder::WriteLinks(const char* name, const std::vector<SceneObject*>& objects) {
    nlohmann::json list = nlohmann::json::array();
    for (SceneObject* o : objects) list.push_back(o ? nlohmann::json(o->Path()) : nlohmann::json(nullptr));
    (*target_)[name] = list;
}

void FieldBinder::ReadLink(const char* name, LinkSetter set) {
    if (!source_->contains(name)) return;
    const auto& v = (*source_)[name];
    if (v.is_null()) return;
    if (!v.is_string()) {
        Report(name, "a link must be a path text");
        return;
    }
    links_(v.get<std::string>(), std::move(set));
}

void FieldBinder::ReadLinks(const char* name, const std::function<void(size_t)>& resize,
                            const std::function<LinkSetter(size_t)>& setterFor) {
    if (!source_->contains(name)) return;
    const auto& v = (*source_)[name];
    if (!v.is_array()) {
        Report(name, "a link list must be an array of path texts");
        return;
    }
    resize(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_string()) continue;
        links_(v[i].get<std::string>(), setterFor(i));
    }
}

void FieldBinder::Report(const char* field, const char* what) const {
    Log::Error("template field {}.{} ignored: {}", owner_, field, what);
}

}  // namespace fp
