// Rasterised pixels kept on disk: read back as stored, told apart by the
// picture's content, size and block, and a damaged entry read as missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/Paths.hpp"
#include "engine/render/PixelCache.hpp"
#include "engine/render/SvgRoot.hpp"
#include "tests/support/TempFolder.hpp"

namespace fp {
namespace {

namespace fs = std::filesystem;

// Stores blocks of pixels under a PixelKey and loads them again, from the same key, from keys that
// differ in one field, and from files damaged in between. PixelCacheTest holds a cache in a
// temporary folder with one key and its matching pixels; DamagedEntry adds a table of Damage
// functions that spoil the stored file. A damaged entry must load as nothing, be deleted, and
// leave room for a new one. The FrameSvg tests at the end stand apart from the cache: they check
// how a tile of a picture is cut out by rewriting its root tag.
constexpr uint32_t kFormat = 0x16762004;  // any code: the cache keeps it for the caller

// Makes a repeatable pattern in which no two pixels of a block are equal: the index is multiplied
// by an odd number, and unsigned overflow just wraps. A row or column read from the wrong place
// therefore shows up in a comparison.
std::vector<uint32_t> Block(int w, int h, uint32_t seed) {
    std::vector<uint32_t> p(static_cast<size_t>(w * h));
    for (size_t i = 0; i < p.size(); ++i) p[i] = seed * 2654435761u + static_cast<uint32_t>(i) * 40503u;
    return p;
}

class PixelCacheTest : public testing::Test {
protected:
    test::TempFolder folder;
    // Members are built in the order they stand, so the folder must come before the cache that
    // takes its path.
    PixelCache cache{folder.Path() / "pictures"};
    const PixelKey key{PixelCache::Hash("<svg/>"), 1350, 960, 128, 256, 128, 64};
    // The same 128 x 64 as the block size that ends the key; Store is handed only a pointer, so
    // the two have to agree.
    const std::vector<uint32_t> pixels = Block(128, 64, 7);
};

TEST_F(PixelCacheTest, ABlockReadsBackAsStored) {
    EXPECT_FALSE(cache.Load(key));
    // The last argument is the distance between rows in bytes: 128 pixels of 4 bytes, with no gap
    // between rows.
    ASSERT_TRUE(cache.Store(key, kFormat, pixels.data(), 128 * 4));
    const auto back = cache.Load(key);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->format, kFormat);
    EXPECT_EQ(back->pixels, pixels);
}

TEST_F(PixelCacheTest, ABlockIsCopiedOutOfAWiderRow) {
    // The tile at column 1 of a 3-tile-wide surface.
    const std::vector<uint32_t> surface = Block(3 * 128, 64, 9);
    // The pointer starts 128 pixels into the first row, and the row distance is that of the whole
    // surface, 384 * 4 = 1536 bytes. Row 1 of the block thus starts at surface pixel 384 + 128 =
    // 512, but at pixel 128 in what Load returns, where rows are packed.
    ASSERT_TRUE(cache.Store(key, kFormat, surface.data() + 128, 3 * 128 * 4));
    const auto back = cache.Load(key);
    ASSERT_TRUE(back);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            ASSERT_EQ(back->pixels[static_cast<size_t>(y * 128 + x)],
                      surface[static_cast<size_t>(y * 384 + 128 + x)]);
}

TEST_F(PixelCacheTest, AnotherPictureSizeOrTileIsAnotherEntry) {
    ASSERT_TRUE(cache.Store(key, kFormat, pixels.data(), 128 * 4));
    // Each of the three keys differs from the stored one in a single field, so a field left out of
    // the comparison would make its Load succeed.
    PixelKey edited = key;
    edited.content = PixelCache::Hash("<svg width=\"2\"/>");  // the same file name, new bytes
    PixelKey larger = key;
    larger.wholeWidth = 1606;
    PixelKey beside = key;
    beside.x = 256;
    for (const PixelKey& k : {edited, larger, beside}) EXPECT_FALSE(cache.Load(k));
    // The stored entry must still be there, or the three misses would prove nothing.
    EXPECT_TRUE(cache.Load(key));
}

TEST_F(PixelCacheTest, TheFolderDefaultsToTheUsersCacheFolder) {
    // Set before the caches below are made, since a PixelCache without a folder argument takes its
    // place from here.
    Paths::SetCacheFolder(folder.Path() / "elsewhere");
    EXPECT_EQ(PixelCache().Folder(), folder.Path() / "elsewhere" / "pictures");
    PixelCache().Store(key, kFormat, pixels.data(), 128 * 4);
    EXPECT_TRUE(fs::exists(folder.Path() / "elsewhere" / "pictures"));
}

struct Damage {
    const char* name;
    // The folder and key are passed as well as the file, for the case that has to store a second
    // entry beside the first.
    std::function<void(const fs::path& file, const fs::path& folder, const PixelKey& key)> apply;
};

class DamagedEntry : public PixelCacheTest, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedEntry, ReadsAsMissingIsRemovedAndCanBeStoredAgain) {
    ASSERT_TRUE(cache.Store(key, kFormat, pixels.data(), 128 * 4));
    const fs::path file = cache.FileOf(key);
    GetParam().apply(file, cache.Folder(), key);
    EXPECT_FALSE(cache.Load(key));
    // Nothing in the test deletes the file, so Load itself must have done so when it refused the
    // entry.
    EXPECT_FALSE(fs::exists(file));
    ASSERT_TRUE(cache.Store(key, kFormat, pixels.data(), 128 * 4));
    ASSERT_TRUE(cache.Load(key));
    EXPECT_EQ(cache.Load(key)->pixels, pixels);
}

// Reads the whole file, lets the change edit its bytes, and writes them back over it. The inner
// block closes the reader before the same file is opened for writing.
void Rewrite(const fs::path& file, const std::function<void(std::string&)>& change) {
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    change(bytes);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

INSTANTIATE_TEST_SUITE_P(
    PixelCache, DamagedEntry,
    testing::Values(Damage{"Empty", [](const fs::path& f, const fs::path&,
                                       const PixelKey&) { Rewrite(f, [](std::string& b) { b.clear(); }); }},
                    Damage{"Garbage",
                           [](const fs::path& f, const fs::path&, const PixelKey&) {
                               // Keeps the length, so a check of the file size alone would not
                               // notice.
                               Rewrite(f, [](std::string& b) { b.assign(b.size(), 'x'); });
                           }},
                    Damage{"CutShort",
                           [](const fs::path& f, const fs::path&, const PixelKey&) {
                               // Four bytes are one pixel of the block.
                               Rewrite(f, [](std::string& b) { b.resize(b.size() - 4); });
                           }},
                    Damage{"LongerThanItsPixels",
                           [](const fs::path& f, const fs::path&, const PixelKey&) {
                               Rewrite(f, [](std::string& b) { b += "more"; });
                           }},
                    Damage{"OnePixelChanged",
                           [](const fs::path& f, const fs::path&, const PixelKey&) {
                               // Flips one bit and leaves the length alone, so only a check over
                               // the content can find it.
                               Rewrite(f, [](std::string& b) { b[b.size() / 2] ^= 0x10; });
                           }},
                    Damage{"AnotherEntrysFileUnderItsName",
                           [](const fs::path& f, const fs::path& folder, const PixelKey& k) {
                               // Puts a file that is whole in itself under the wrong name: the
                               // entry for y = 0 is stored with other pixels and then moved over
                               // the first. Only a comparison with the key that was asked for can
                               // refuse it.
                               PixelKey other = k;
                               other.y = 0;
                               const auto px = Block(128, 64, 3);
                               PixelCache(folder).Store(other, kFormat, px.data(), 128 * 4);
                               fs::rename(PixelCache(folder).FileOf(other), f);
                           }}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A part of a picture framed as a document of its own: the root tag gets
// the part's size and a viewBox on it, the rest of the document is kept.
TEST(FrameSvgTest, FramesThePartAtTheWholePicturesScale) {
    // The data-pivot value stands in single quotes and holds double ones, so the root tag must be
    // split with regard to the kind of quote, and the value written back in the same kind.
    const std::string svg =
        "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2700\" height=\"1920\" "
        "viewBox=\"0 0 2700 1920\" data-pivot='0.5 \"0\"'><rect width=\"10\" height=\"10\"/></svg>";
    // Rasterised whole at 1350 × 960 (half scale): the 128-pixel tile at
    // 256, 128 is the user square 512, 256 of side 256.
    const auto framed = FrameSvg(svg, 1350, 960, 256, 128, 128, 100);
    ASSERT_TRUE(framed);
    // The scale is 2700 / 1350 = 2 user units per pixel, so 128 x 100 pixels become a viewBox of
    // 256 x 200. The old width, height and viewBox are replaced, not repeated. The comparison is
    // of exact text, so the order of the attributes counts too.
    EXPECT_EQ(*framed,
              "<?xml version=\"1.0\"?><svg data-pivot='0.5 \"0\"' xmlns=\"http://www.w3.org/2000/svg\" "
              "width=\"128\" height=\"100\" viewBox=\"512 256 256 200\" preserveAspectRatio=\"none\">"
              "<rect width=\"10\" height=\"10\"/></svg>");
}

TEST(FrameSvgTest, AViewBoxOfAnotherShapeIsNotFramed) {
    // Fitted into its size with margins by the rasteriser: a tile could not
    // say where its pixels lie.
    EXPECT_FALSE(
        FrameSvg(R"(<svg width="200" height="100" viewBox="0 0 100 100"></svg>)", 200, 100, 0, 0, 10, 10));
    // A percentage without a viewBox gives no size to scale from.
    EXPECT_FALSE(FrameSvg(R"(<svg width="50%" height="100"></svg>)", 200, 100, 0, 0, 10, 10));
    EXPECT_FALSE(FrameSvg("not a picture", 200, 100, 0, 0, 10, 10));
    // Without a viewBox the width and height in pixels are enough.
    EXPECT_TRUE(FrameSvg(R"(<svg width="200" height="100"></svg>)", 200, 100, 0, 0, 10, 10));
}

}  // namespace
}  // namespace fp
