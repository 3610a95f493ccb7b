// Finds the font file the interface draws with: one that covers Chinese
// text, asked of fontconfig. The game's captions are Chinese, so a font
// without those glyphs would draw boxes; that is refused, not guessed at.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace fp {

class FontFinder {
public:
    // The package that provides the preferred font on Debian and Ubuntu.
    static constexpr const char* kFontPackage = "fonts-wqy-microhei";

    struct Found {
        std::filesystem::path file;
        int faceIndex = 0;  // face inside a collection (.ttc)
    };

    // FROGPET_FONT (a font file) when set, else the best fontconfig match for
    // "WenQuanYi Micro Hei" in Chinese that has the glyphs of "中文" in it;
    // none when there is none.
    static std::optional<Found> FindCjkFont();
    // The message shown when no font is found: names the missing package.
    static std::string MissingFontMessage();
};

}  // namespace fp
