/*
 * Finds and reads files below one asset root. Resolve appends an extension, has Paths::Confine
 * check the result against Root(), and then looks for the file; ReadText opens what Resolve found.
 * The root is asked for anew at each call, so SetRoot and ResetRoot take effect from the next
 * lookup.
 */
#include "engine/assets/Assets.hpp"

#include <fstream>
#include <sstream>

#include "engine/platform/Log.hpp"
#include "engine/platform/Paths.hpp"

namespace fp {

namespace fs = std::filesystem;

namespace {
// An empty optional means no override, in which case Root falls back to the package folder.
std::optional<fs::path>& RootOverride() {
    static std::optional<fs::path> r;
    return r;
}
}  // namespace

fs::path Assets::Root() {
    return RootOverride() ? *RootOverride() : Paths::PackageFolder() / "assets";
}
void Assets::SetRoot(fs::path root) {
    RootOverride() = std::move(root);
}
void Assets::ResetRoot() {
    RootOverride().reset();
}

bool Assets::IsSafePath(std::string_view resourcePath) {
    return Paths::Confine(Root(), resourcePath).has_value();
}

std::optional<std::string> Assets::RootProblem() {
    const fs::path root = Root();
    // With an error_code the filesystem calls report failure as false instead of throwing.
    std::error_code ec;
    if (fs::is_directory(root, ec)) return std::nullopt;
    if (fs::exists(root, ec)) return "the asset folder " + root.string() + " is not a folder";
    const fs::path holder = root.parent_path();
    if (!holder.empty() && !fs::is_directory(holder, ec)) {
        return "the package folder " + holder.string() + " does not exist (searched " + root.string() + ")";
    }
    return "the package folder " + (holder.empty() ? fs::path(".") : holder).string() + " has no " +
           root.filename().string() + "/ folder (searched " + root.string() + ")";
}

std::optional<fs::path> Assets::Resolve(std::string_view resourcePath,
                                        std::initializer_list<std::string_view> extensions) {
    for (std::string_view ext : extensions) {
        std::string withExt(resourcePath);
        // The extension is added, not swapped: "UI/a.b" with ".json" becomes "UI/a.b.json". It is
        // added before the check, so the path checked is the path used.
        withExt += ext;
        const auto p = Paths::Confine(Root(), withExt);
        if (!p) {
            // Printable form: a NUL would cut the log line.
            std::string shown;
            for (char c : resourcePath) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
            Log::Error("asset path refused: {}", shown);
            // A refusal ends the search without trying the remaining extensions.
            return std::nullopt;
        }
        std::error_code ec;
        if (fs::is_regular_file(*p, ec)) return p;
    }
    return std::nullopt;
}

std::optional<std::string> Assets::ReadText(std::string_view resourcePath, std::string_view extension) {
    const auto p = Resolve(resourcePath, {extension});
    if (!p) return std::nullopt;
    // Binary mode keeps the bytes as stored, without line-ending translation.
    std::ifstream in(*p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return std::move(s).str();
}

}  // namespace fp
