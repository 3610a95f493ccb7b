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
//
// Fields of the common types (bool, whole numbers, float, double, text,
// vectors, colours) and links are bound out of line; this header names JSON
// only by declaration. A field of any other type is bound by the template
// below, and the file that binds it includes <nlohmann/json.hpp> itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"

namespace fp {

namespace detail {
// The JSON type as seen from a template on T: resolved only where the
// template is used, so the header needs no more than the declaration.
template <class T>
struct JsonFor {
    using type = nlohmann::json;
};
}  // namespace detail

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

    void operator()(const char* name, bool& field);
    void operator()(const char* name, int32_t& field);
    void operator()(const char* name, int64_t& field);
    void operator()(const char* name, uint32_t& field);
    void operator()(const char* name, float& field);
    void operator()(const char* name, double& field);
    void operator()(const char* name, std::string& field);
    void operator()(const char* name, Vector2& field);
    void operator()(const char* name, Vector3& field);
    void operator()(const char* name, Color& field);

    template <class T>
    void operator()(const char* name, T& field) {
        using Json = typename detail::JsonFor<T>::type;
        if (mode_ == Mode::Write) {
            Json& target = *target_;
            target[name] = field;
            return;
        }
        const Json& source = *source_;
        if (!source.contains(name)) return;
        try {
            field = source[name].template get<T>();
        } catch (const std::exception& e) {
            Report(name, e.what());
        }
    }

    template <class T>
    void operator()(const char* name, Ref<T>& link) {
        if (mode_ == Mode::Write) {
            T* t = link.Get();
            WriteLink(name, t ? ObjectOf(t) : nullptr);
            return;
        }
        ReadLink(name, [&link](SceneObject* o) { link.Set(Pick<T>(o)); });
    }

    template <class T>
    void operator()(const char* name, std::vector<Ref<T>>& links) {
        if (mode_ == Mode::Write) {
            std::vector<SceneObject*> objects;
            for (auto& l : links) {
                T* t = l.Get();
                objects.push_back(t ? ObjectOf(t) : nullptr);
            }
            WriteLinks(name, objects);
            return;
        }
        ReadLinks(
            name,
            [&links](size_t n) {
                links.clear();
                links.resize(n);
            },
            [&links](size_t i) -> LinkSetter {
                return [&links, i](SceneObject* o) { links[i].Set(Pick<T>(o)); };
            });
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
    template <class T>
    void Bind(const char* name, T& field);
    // A link as the object's path, or null for none.
    void WriteLink(const char* name, SceneObject* object);
    void WriteLinks(const char* name, const std::vector<SceneObject*>& objects);
    void ReadLink(const char* name, LinkSetter set);
    // resize(n) makes room for n links; setterFor(i) sets link i.
    void ReadLinks(const char* name, const std::function<void(size_t)>& resize,
                   const std::function<LinkSetter(size_t)>& setterFor);
    void Report(const char* field, const char* what) const;

    Mode mode_;
    const nlohmann::json* source_ = nullptr;
    nlohmann::json* target_ = nullptr;
    LinkSink links_;
    std::string owner_;
};

}  // namespace fp
