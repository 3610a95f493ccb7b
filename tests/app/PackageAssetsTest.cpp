// Everything the game reads from its package is in the built package
// folder: the game-data file, every template a template or a scene nests,
// every picture, sound and clip a template names, every path the game's
// code names, and the templates and pictures the game-data rows name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>
#include <nlohmann/json.hpp>

#include "data/ItemModel.hpp"
#include "data/Query.hpp"

namespace fp {
namespace {

namespace fs = std::filesystem;

// Both folders are build-time definitions. Resources are looked up in the built package, while the
// code that names them is read from the source tree, so a file that exists in the sources but was
// not packaged still counts as missing.
const fs::path kAssets = fs::path(FROGPET_PACKAGE_DIR) / "assets";
const fs::path kSource = FROGPET_SOURCE_DIR;

// Where a resource path of each kind lives under assets/.
bool Present(const std::string& kind, const std::string& path) {
    auto any = [&](std::initializer_list<const char*> extensions) {
        for (const char* e : extensions) {
            // The extension is added to a path that has none: the picture "UI/a" is there if
            // UI/a.svg or UI/a.png is. A folder of that name does not count.
            if (fs::is_regular_file(kAssets / (path + e))) return true;
        }
        return false;
    };
    if (kind == "template") return any({".json"});
    if (kind == "picture") return any({".svg", ".png"});
    if (kind == "sound") return any({".wav"});
    if (kind == "clip") return any({".json"});
    // An unknown kind counts as missing, so a mistyped kind makes a test fail instead of passing
    // unnoticed.
    return false;
}

// One resource that has to be packaged. The kind is one of those Present knows, or
// "template-or-picture", which Missing resolves.
struct Need {
    std::string kind;
    std::string path;
    std::string where;  // who names it
};

// A file that cannot be opened gives an empty text, which the JSON test then reports as not being
// JSON.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Component fields that hold a resource path, by field name.
const std::vector<std::pair<std::string, std::string>> kResourceFields = {
    {"picture", "picture"}, {"clip", "sound"}, {"sound", "sound"}, {"clips", "clip"}, {"animation", "clip"}};

// Collects the needs of a node and, by recursion, of the nodes inside it. A named template is
// noted but not opened: the caller walks every template file on its own, so nesting is covered
// without following names, and templates that name each other cannot cause an endless walk.
void WalkNode(const nlohmann::json& node, const std::string& where, std::vector<Need>& needs) {
    if (!node.is_object()) return;
    if (node.contains("template") && node["template"].is_string()) {
        needs.push_back({"template", node["template"].get<std::string>(), where});
    }
    if (node.contains("components") && node["components"].is_array()) {
        for (const auto& c : node["components"]) {
            if (!c.is_object()) continue;
            for (const auto& [field, kind] : kResourceFields) {
                if (!c.contains(field)) continue;
                const auto& v = c[field];
                // Tells the component and field as well as the file, such as "UI/a.json
                // Image.picture", since one file may hold many components.
                const std::string at = where + " " + c.value("type", std::string("?")) + "." + field;
                // An empty string means that the field names nothing, so it is no need.
                if (v.is_string() && !v.get<std::string>().empty())
                    needs.push_back({kind, v.get<std::string>(), at});
                if (v.is_array()) {
                    for (const auto& item : v) {
                        if (item.is_string() && !item.get<std::string>().empty()) {
                            needs.push_back({kind, item.get<std::string>(), at});
                        }
                    }
                }
            }
        }
    }
    // Nested nodes are taken from either key; a node may have one, both or neither.
    for (const char* list : {"children", "objects"}) {
        if (node.contains(list) && node[list].is_array()) {
            for (const auto& child : node[list]) WalkNode(child, where, needs);
        }
    }
}

// Dots, spaces and other punctuation are left out, so "UI/a.svg" or a message that starts like a
// path is not taken for a resource path. The cast is needed because isalnum is undefined for
// negative char values.
bool PathChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '/';
}

// The text literals of a source file ("..." without escapes in them).
std::vector<std::string> Literals(const std::string& text) {
    std::vector<std::string> out;
    for (size_t at = text.find('"'); at != std::string::npos;) {
        const size_t end = text.find('"', at + 1);
        if (end == std::string::npos) break;
        out.push_back(text.substr(at + 1, end - at - 1));
        // The search goes on behind the closing quote. Otherwise the text between two literals
        // would be taken for one: f("a", "b") gives a and b, not the comma between them.
        at = text.find('"', end + 1);
    }
    return out;
}

// Paths the code names as literals: templates and pictures by their
// folder, sounds by the name the sound player is given.
void ScanSource(std::vector<Need>& needs) {
    // The first four folders can hold both kinds and the literal does not tell which is meant, so
    // either file satisfies the need.
    const std::vector<std::pair<std::string, std::string>> folders = {
        {"UI/", "template-or-picture"},    {"Pet/", "template-or-picture"},
        {"Scene/", "template-or-picture"}, {"Mosquito/", "template-or-picture"},
        {"Animations/", "clip"},           {"Audio/", "sound"}};
    for (const char* folder : {"game", "pet", "ui", "scene", "host"}) {
        if (!fs::is_directory(kSource / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(kSource / folder)) {
            if (entry.path().extension() != ".cpp") continue;
            const std::string text = Read(entry.path());
            const std::string where = fs::relative(entry.path(), kSource).string();
            for (const std::string& literal : Literals(text)) {
                // "UI/" alone fails the length check and "UI/icons/" the check of the last
                // character; "UI/icons/a" passes.
                for (const auto& [prefix, kind] : folders) {
                    // A whole path, not a prefix the code completes ("UI/" + icon).
                    if (literal.size() > prefix.size() && literal.starts_with(prefix) &&
                        literal.back() != '/' && std::all_of(literal.begin(), literal.end(), PathChar)) {
                        needs.push_back({kind, literal, where});
                    }
                }
            }
            // The opening quote is part of the search text, so calls with a variable do not match
            // and the name begins right behind it. PlayMusic("a") needs the sound Audio/a.
            for (const char* call : {"PlayMusic(\"", "SoundEffects::Play(\""}) {
                for (size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
                    const size_t begin = at + std::strlen(call);
                    const size_t end = text.find('"', begin);
                    if (end != std::string::npos)
                        needs.push_back({"sound", "Audio/" + text.substr(begin, end - begin), where});
                }
            }
        }
    }
}

std::vector<std::string> Missing(const std::vector<Need>& needs) {
    std::vector<std::string> missing;
    std::set<std::string> seen;
    for (const Need& n : needs) {
        const bool ok = n.kind == "template-or-picture"
                            ? Present("template", n.path) || Present("picture", n.path)
                            : Present(n.kind, n.path);
        const std::string line = n.kind + " " + n.path + " (named by " + n.where + ")";
        // The set drops repeats while the vector keeps the order of finding. The line includes the
        // place, so a path named in two files is reported once for each.
        if (!ok && seen.insert(line).second) missing.push_back(line);
    }
    return missing;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += "\n  " + l;
    return out;
}

TEST(PackageAssets, GameDataFileIsThere) {
    EXPECT_TRUE(fs::is_regular_file(kAssets / "excel.sqlite")) << kAssets;
}

TEST(PackageAssets, EveryPathATemplateOrSceneNamesIsPackaged) {
    // The directory iterator throws on a missing folder, so that case ends the test here with the
    // path shown.
    ASSERT_TRUE(fs::is_directory(kAssets)) << kAssets;
    std::vector<Need> needs;
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kAssets)) {
        if (entry.path().extension() != ".json") continue;
        const auto relative = fs::relative(entry.path(), kAssets).string();
        if (relative.starts_with("Animations/")) continue;  // clips, not templates
        nlohmann::json j;
        try {
            j = nlohmann::json::parse(Read(entry.path()));
        } catch (const nlohmann::json::exception& e) {
            ADD_FAILURE() << relative << " is not JSON: " << e.what();
            // One broken file is a failure of its own and does not keep the others from being
            // checked.
            continue;
        }
        ++files;
        WalkNode(j, relative, needs);
    }
    // An empty package would name nothing and so miss nothing; this keeps that from passing.
    EXPECT_GT(files, 0u);
    const auto missing = Missing(needs);
    EXPECT_TRUE(missing.empty()) << "not in the package:" << Lines(missing);
}

// Splits one scan into sounds and everything else, so that each gets its own test and report.
// Entries are moved out of the full list, which is dropped afterwards.
std::vector<Need> CodeNeeds(bool sounds) {
    std::vector<Need> all;
    ScanSource(all);
    std::vector<Need> some;
    for (Need& n : all) {
        if ((n.kind == "sound") == sounds) some.push_back(std::move(n));
    }
    return some;
}

TEST(PackageAssets, EveryTemplatePictureAndClipTheCodeNamesIsPackaged) {
    const auto needs = CodeNeeds(false);
    // If the scan found nothing, the check below would pass without having tested a path.
    ASSERT_FALSE(needs.empty());
    const auto missing = Missing(needs);
    EXPECT_TRUE(missing.empty()) << "not in the package:" << Lines(missing);
}

TEST(PackageAssets, EverySoundTheCodeNamesIsPackaged) {
    const auto needs = CodeNeeds(true);
    ASSERT_FALSE(needs.empty());
    const auto missing = Missing(needs);
    EXPECT_TRUE(missing.empty()) << "not in the package:" << Lines(missing);
}

TEST(PackageAssets, EveryInsectRowHasItsTemplateAndCagePicture) {
    // Opened for reading only, so the test cannot change the packaged file.
    SQLite::Database excel((kAssets / "excel.sqlite").string(), SQLite::OPEN_READONLY);
    const auto items = Query<ItemModel>(excel).All();
    ASSERT_FALSE(items.empty());
    std::vector<Need> needs;
    for (const ItemModel& item : items) {
        const std::string where = "ItemModel " + std::to_string(item.id);
        // One icon name serves two files: "a" needs the template Mosquito/a and the picture UI/a.
        // The source scan cannot see such paths, as their second half comes from the data.
        needs.push_back({"template", "Mosquito/" + item.icon, where});
        needs.push_back({"picture", "UI/" + item.icon, where});
    }
    const auto missing = Missing(needs);
    EXPECT_TRUE(missing.empty()) << "not in the package:" << Lines(missing);
}

}  // namespace
}  // namespace fp
