// Resources addressed by path under one asset root ("UI/CagePanel",
// "Audio/eat"), as the installed package lays them out: the root is the
// package folder's "assets/" unless set. A path that would leave the root
// (a ".." part, an absolute path, a NUL, a backslash, a link leading out) is
// refused with a log line and loads as nothing.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace fp {

class Assets {
public:
    static std::filesystem::path Root();
    static void SetRoot(std::filesystem::path root);
    static void ResetRoot();

    // The first existing file among resourcePath + each extension (".json",
    // ".svg"...), or none. A refused path is logged.
    static std::optional<std::filesystem::path> Resolve(std::string_view resourcePath,
                                                        std::initializer_list<std::string_view> extensions);
    static std::optional<std::string> ReadText(std::string_view resourcePath, std::string_view extension);
    // True when the path stays inside the root (no log line).
    static bool IsSafePath(std::string_view resourcePath);
    // None while the root is a folder; otherwise what is wrong, naming the
    // folder searched and what it lacks (a wrong package folder).
    static std::optional<std::string> RootProblem();
};

}  // namespace fp
