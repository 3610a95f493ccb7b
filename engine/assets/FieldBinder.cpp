/*
 * Copies named fields between C++ objects and JSON, in the direction set by the constructor used.
 * The operator() overloads pass through Bind, which checks a value before it touches the field: a
 * missing name leaves the field as it is, and so does an unsuitable value, which Report logs.
 * Links to scene objects travel as path texts; when reading, each path goes to the link sink
 * together with a setter for its target.
 */
#include "engine/assets/FieldBinder.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/assets/JsonTypes.hpp"
#include "engine/platform/Log.hpp"

namespace fp {

// Keeps the address of the JSON, not a copy, so the source must outlive the binder. It sets no
// target, so WriteLink and WriteLinks belong to a binder made with the other constructor.
FieldBinder::FieldBinder(const nlohmann::json& source, LinkSink links, std::string owner)
    : mode_(Mode::Read), source_(&source), links_(std::move(links)), owner_(std::move(owner)) {}

FieldBinder::FieldBinder(nlohmann::json& target) : mode_(Mode::Write), target_(&target) {}

namespace {

// The template's number as an integer field of type T: only an integral
// number within T's range (the JSON library's own conversion of anything
// else is undefined, or wraps). Null when it fits, else why not.
template <class T>
const char* IntegerFits(const nlohmann::json& v, T& out) {
    using Limits = std::numeric_limits<T>;
    // The library counts unsigned numbers as integers too, hence the second test; those are
    // handled below, where values beyond int64_t's range still fit.
    if (v.is_number_integer() && !v.is_number_unsigned()) {
        const int64_t i = v.get<int64_t>();
        // These compare by mathematical value. With a plain <, a -1 meant for a uint32_t field
        // could be converted to a large unsigned number first.
        if (std::cmp_less(i, Limits::min()) || std::cmp_greater(i, Limits::max())) return "out of range";
        out = static_cast<T>(i);
        return nullptr;
    }
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        if (std::cmp_greater(u, Limits::max())) return "out of range";
        out = static_cast<T>(u);
        return nullptr;
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // 3.0 passes and is stored as 3, while 3.5 is refused.
        if (!std::isfinite(d) || std::trunc(d) != d) return "not a whole number";
        // Both bounds are powers of two or one off them: compared in double
        // against min and max + 1, which double holds exactly.
        const double low = static_cast<double>(Limits::min());
        // digits leaves out the sign bit: 31 for int32_t gives 2147483648, the first value too
        // large. The maximum of int64_t would round up to 2^63 as a double, so testing d <= max
        // would let 2^63 through.
        const double high = std::ldexp(1.0, Limits::digits);
        if (d < low || d >= high) return "out of range";
        out = static_cast<T>(d);
        return nullptr;
    }
    return "not a number";
}

}  // namespace

template <class T>
void FieldBinder::Bind(const char* name, T& field) {
    if (mode_ == Mode::Write) {
        (*target_)[name] = field;
        return;
    }
    // Must come before the [] below, which on a const JSON object requires the key to exist.
    // Returning here keeps the field's default.
    if (!source_->contains(name)) return;
    const nlohmann::json& value = (*source_)[name];
    // bool is an integral type to C++, so it is excluded here and goes to the library's conversion
    // below, which accepts only true or false.
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        T read{};
        if (const char* why = IntegerFits(value, read)) {
            Report(name, (std::string("an integer field takes a whole number from ") +
                          std::to_string(std::numeric_limits<T>::min()) + " to " +
                          std::to_string(std::numeric_limits<T>::max()) + ": " + why)
                             .c_str());
            return;
        }
        field = read;
        return;
    }
    // The library's own conversion to float would also accept true and false as 1 and 0.
    if constexpr (std::is_floating_point_v<T>) {
        if (!value.is_number()) {
            Report(name, "a number field takes only a number");
            return;
        }
    }
    if constexpr (std::is_same_v<T, float>) {
        // A double beyond float's range has no float: converting it is undefined.
        if (std::fabs(value.get<double>()) > static_cast<double>(std::numeric_limits<float>::max())) {
            Report(name, "out of the range of a float field");
            return;
        }
    }
    // A value of the wrong type makes the conversion throw. The assignment comes after it, so the
    // field keeps its old value and the binder can go on to the next one.
    try {
        field = value.template get<T>();
    } catch (const std::exception& e) {
        Report(name, e.what());
    }
}

// Bind is a template defined in this file, so a field type can be bound only through an overload
// that instantiates it here.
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

// An object is stored as its path, and no object as null, which ReadLink takes as a link left
// unset.
void FieldBinder::WriteLink(const char* name, SceneObject* object) {
    (*target_)[name] = object ? nlohmann::json(object->Path()) : nlohmann::json(nullptr);
}

void FieldBinder::WriteLinks(const char* name, const std::vector<SceneObject*>& objects) {
    nlohmann::json list = nlohmann::json::array();
    // Null entries are written too, so each link keeps its position in the list.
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
    // The path is not resolved here. The sink receives it with the setter and decides when the
    // target is filled in.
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
    // The list gets its full length before any setter is asked for, so that element i exists for
    // setterFor(i).
    resize(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        // A null or other non-text entry is passed over but keeps its place: ["A", null, "B"]
        // resizes to 3 and hands over links for 0 and 2.
        if (!v[i].is_string()) continue;
        links_(v[i].get<std::string>(), setterFor(i));
    }
}

void FieldBinder::Report(const char* field, const char* what) const {
    Log::Error("template field {}.{} ignored: {}", owner_, field, what);
}

}  // namespace fp
