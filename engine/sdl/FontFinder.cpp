/*
 * Picks one font file: the one named by the environment variable if set, otherwise fontconfig's
 * best match, kept only when its character set holds two test characters. An empty result is the
 * caller's cue to show MissingFontMessage.
 */
#include "engine/sdl/FontFinder.hpp"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <system_error>

#include <fmt/format.h>

namespace fp {

std::optional<FontFinder::Found> FontFinder::FindCjkFont() {
    if (const char* env = std::getenv("FROGPET_FONT"); env && *env) {
        std::error_code ec;
        // A set variable is final: a path that is no regular file gives no font instead of falling
        // back to fontconfig. The error code keeps the check from throwing.
        if (std::filesystem::is_regular_file(env, ec)) return Found{env, 0};
        return std::nullopt;
    }
    if (!FcInit()) return std::nullopt;
    std::optional<Found> found;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("WenQuanYi Micro Hei"));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    // FcFontMatch expects a pattern already completed by both substitutions, so they come first.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* file = nullptr;
        FcCharSet* chars = nullptr;
        int index = 0;
        // fontconfig falls back to any font at all; keep it only if it
        // really draws Chinese.
        const bool covers = FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch &&
                            FcCharSetHasChar(chars, 0x4E2D) && FcCharSetHasChar(chars, 0x6587);
        if (covers && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            // The file string belongs to the match, so it is copied into the path before the
            // pattern is destroyed. The index stays 0 if the match has none.
            found = Found{reinterpret_cast<const char*>(file), index};
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    // Nothing else here asks fontconfig; its caches are not kept.
    FcFini();
    return found;
}

std::string FontFinder::MissingFontMessage() {
    return fmt::format(
        "frogpet: no font with Chinese characters was found through fontconfig; install the package "
        "{} (apt-get install {}) or point FROGPET_FONT at a font file",
        kFontPackage, kFontPackage);
}

}  // namespace fp
