// Lists a component's settable fields once, for reading them from a
// template and writing them out (state dumps):
//
//   void Mosquito::Fields(FieldBinder& f) {
//       f("speed", speed);            // any type with a JSON form
//       f("picture", picture);        // Ref<T>: a path inside the template
//   }
//
// Reading: a field absent from the template keeps its value; a value of the
// wrong type is reported (log line naming the component and field) and the
// field keeps its value. Links are paths of object names relative to the
// template's root ("Canvas/Bar"; "." is the root itself; a leading "/"
// searches the whole scene); they are resolved once the tree is built, and a
// path that names nothing leaves the link unset. For a component link the
// first component of that type on the named object is taken.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/JsonTypes.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"

namespace fp {

class FieldBinder {
public:
    enum class Mode { Read, Write };
    using LinkSetter = std::function<void(SceneObject*)>;
    using LinkSink = std::function<void(std::string path, LinkSetter set)>;

    // Reading from `source`; links are handed to `links` for later resolution.
    FieldBinder(const nlohmann::json& source, LinkSink links, std::string owner);
    // Writing into `target`.
    explicit FieldBinder(nlohmann::json& target);

    Mode GetMode() const { return mode_; }

    template <class T>
    void operator()(const char* name, T& field) {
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

    template <class T>
    void operator()(const char* name, Ref<T>& link) {
        if (mode_ == Mode::Write) {
            T* t = link.Get();
            (*target_)[name] = t ? nlohmann::json(ObjectOf(t)->Path()) : nlohmann::json(nullptr);
            return;
        }
        if (!source_->contains(name)) return;
        const auto& v = (*source_)[name];
        if (v.is_null()) return;
        if (!v.is_string()) {
            Report(name, "a link must be a path text");
            return;
        }
        links_(v.get<std::string>(), [&link](SceneObject* o) { link.Set(Pick<T>(o)); });
    }

    template <class T>
    void operator()(const char* name, std::vector<Ref<T>>& links) {
        if (mode_ == Mode::Write) {
            nlohmann::json list = nlohmann::json::array();
            for (auto& l : links) {
                T* t = l.Get();
                list.push_back(t ? nlohmann::json(ObjectOf(t)->Path()) : nlohmann::json(nullptr));
            }
            (*target_)[name] = list;
            return;
        }
        if (!source_->contains(name)) return;
        const auto& v = (*source_)[name];
        if (!v.is_array()) {
            Report(name, "a link list must be an array of path texts");
            return;
        }
        links.clear();
        links.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_string()) continue;
            links_(v[i].get<std::string>(), [&links, i](SceneObject* o) { links[i].Set(Pick<T>(o)); });
        }
    }

private:
    template <class T>
    static T* Pick(SceneObject* o) {
        if (!o) return nullptr;
        if constexpr (std::is_same_v<T, SceneObject>) {
            return o;
        } else {
            return o->GetComponent<T>();
        }
    }
    template <class T>
    static SceneObject* ObjectOf(T* t) {
        if constexpr (std::is_same_v<T, SceneObject>) {
            return t;
        } else if constexpr (std::is_base_of_v<Component, T>) {
            return &t->Owner();
        } else {
            return &dynamic_cast<Component*>(t)->Owner();
        }
    }
    void Report(const char* field, const char* what) const;

    Mode mode_;
    const nlohmann::json* source_ = nullptr;
    nlohmann::json* target_ = nullptr;
    LinkSink links_;
    std::string owner_;
};

}  // namespace fp
