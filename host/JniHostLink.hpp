// The call to the host through the Java VM, as the host application on
// Android expects it: the class "com.company.product.OverrideVeldtActivity",
// its static field "instance" holding the running activity, and that
// object's method "VeldtMsg" taking one String, whose result is ignored.
//
// Field and method are found by name through reflection, walking up the
// class chain, then used through JNI: the field's declared type (any object
// type), the method's result type, static or not, and their access
// modifiers do not matter. The command reaches Java as a String
// decoded from the UTF-8 bytes (never through modified UTF-8), so Chinese and
// characters beyond the Basic Multilingual Plane arrive unchanged.
//
// Trace: the class line is the class's name, the instance line is the
// object's toString(). Every failure (no VM, class or field missing, field
// not static, null instance, method missing, an exception thrown in Java)
// throws HostLinkError with the reason, the Java exception's toString() where
// there is one, and leaves no Java exception pending. Local references are
// released before Send returns (the calling thread may never return to Java).
//
//   JniHostLink link;                       // Android: the adopted VM
//   JniHostLink link({.classPath = dir});   // desktop: starts a VM once
//   AppProxyManager::SetHostLink(&link);
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/HostLink.hpp"

namespace fp {

class JniHostLink final : public HostLink {
public:
    struct Options {
        // With a class path, the first send starts a VM when none runs yet;
        // without, only a VM already there (adopted or created) is used.
        std::optional<std::string> classPath;
        std::vector<std::string> vmOptions;  // extra options for a VM this link starts
        std::string className = "com.company.product.OverrideVeldtActivity";  // dotted
        std::string field = "instance";
        std::string method = "VeldtMsg";
    };

    JniHostLink() = default;
    explicit JniHostLink(Options options) : options_(std::move(options)) {}

    void Send(const std::string& json, const Trace& trace) override;

    const Options& GetOptions() const { return options_; }

private:
    Options options_;
};

}  // namespace fp
