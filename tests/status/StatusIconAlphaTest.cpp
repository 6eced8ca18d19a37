#include "StatusIconAlpha.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Preview::PremultipliedStatusIcon;

// A picture of ours, 0xRRGGBB, the top row first, from a 24-bit BMP file.
struct Keyed {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;
};

Keyed readBmp(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), {}};
    const auto word = [&](std::size_t at) {
        return std::uint32_t(bytes.at(at)) | std::uint32_t(bytes.at(at + 1)) << 8
               | std::uint32_t(bytes.at(at + 2)) << 16 | std::uint32_t(bytes.at(at + 3)) << 24;
    };
    Keyed keyed{int(word(18)), int(word(22)), {}};
    const std::size_t stride = (std::size_t(keyed.width) * 3 + 3) / 4 * 4;
    for (int y = 0; y < keyed.height; ++y) {
        const std::size_t row = word(10) + std::size_t(keyed.height - 1 - y) * stride; // bottom row first
        for (int x = 0; x < keyed.width; ++x) {
            const std::size_t at = row + std::size_t(x) * 3;
            keyed.rgb.push_back(std::uint32_t(bytes.at(at + 2)) << 16 | std::uint32_t(bytes.at(at + 1)) << 8
                                | bytes.at(at));
        }
    }
    return keyed;
}

int channel(std::uint32_t pixel, int shift)
{
    return int((pixel >> shift) & 0xFF);
}

// A premultiplied pixel drawn over an opaque `row` colour, one channel.
int over(std::uint32_t pixel, int shift, int row)
{
    return channel(pixel, shift) + (row * (255 - channel(pixel, 24)) + 127) / 255;
}

TEST(StatusIconAlpha, EdgeTakesTheAlphaOfTheSunBesideItOverWhite)
{
    // White is the key; the ray's red inside; around it that red over white
    // at 40 %, a darker red that is its own, a blue no red explains and a
    // pixel one step off white.
    const std::vector<std::uint32_t> keyed{
        0x8080FF, 0xF4ADA5, 0xFEFEFE, 0xFFFFFF, 0xF4ADA5, 0xE4331F, 0xF4ADA5, 0xFFFFFF,
        0xF4ADA5, 0xF4ADA5, 0xD92620, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
    };
    const std::vector<std::uint32_t> premultiplied{
        0x7F00007F, 0x665B140C, 0x01000000, 0x00000000, 0x665B140C, 0xFFE4331F, 0x665B140C, 0x00000000,
        0x665B140C, 0x665B140C, 0xFFD92620, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000,
    };
    const auto picture = PremultipliedStatusIcon(4, 4, keyed);
    EXPECT_EQ(picture.width, 4);
    EXPECT_EQ(picture.height, 4);
    EXPECT_EQ(picture.pixels, premultiplied);
}

TEST(StatusIconAlpha, TheKeyIsTheBottomLeftColourAndTheTopByteIsNotRead)
{
    const std::vector<std::uint32_t> keyed{0xFF00FF00, 0x00FF00FF, 0xAA00FF00, 0x12E4331F};
    EXPECT_EQ(PremultipliedStatusIcon(2, 2, keyed).pixels,
              (std::vector<std::uint32_t>{0x00000000, 0xFFFF00FF, 0x00000000, 0xFFE4331F}));
}

TEST(StatusIconAlpha, TooFewPixelsGiveNoPicture)
{
    const std::vector<std::uint32_t> three{0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    EXPECT_TRUE(PremultipliedStatusIcon(2, 2, three).pixels.empty());
    EXPECT_TRUE(PremultipliedStatusIcon(0, 2, three).pixels.empty());
}

class BuiltInStatusIcon : public testing::TestWithParam<const char *>
{};

TEST_P(BuiltInStatusIcon, ShowsOverWhiteAsTheKeyedPictureAndKeepsTheSunsOwnPixels)
{
    const Keyed keyed = readBmp(std::string(LUMIKO_RESOURCES_DIR "/") + GetParam());
    ASSERT_GT(keyed.width, 0);
    const auto picture = PremultipliedStatusIcon(keyed.width, keyed.height, keyed.rgb);
    ASSERT_EQ(picture.pixels.size(), keyed.rgb.size());
    const auto keyAt = [&](int x, int y) {
        return x < 0 || y < 0 || x >= keyed.width || y >= keyed.height
               || keyed.rgb[std::size_t(y * keyed.width + x)] == 0xFFFFFF;
    };
    int translucent = 0;
    for (int y = 0; y < keyed.height; ++y) {
        for (int x = 0; x < keyed.width; ++x) {
            const std::uint32_t own = keyed.rgb[std::size_t(y * keyed.width + x)];
            const std::uint32_t made = picture.pixels[std::size_t(y * keyed.width + x)];
            SCOPED_TRACE(testing::Message() << "pixel (" << x << ", " << y << ")");
            bool besideWhite = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    besideWhite = besideWhite || keyAt(x + dx, y + dy);
            if (own == 0xFFFFFF) {
                EXPECT_EQ(made, 0x00000000u);
            } else if (!besideWhite) {
                EXPECT_EQ(made, 0xFF000000 | own);
            }
            for (const int shift : {16, 8, 0})
                EXPECT_NEAR(over(made, shift, 255), channel(own, shift), 1);
            translucent += channel(made, 24) > 0 && channel(made, 24) < 255;
        }
    }
    EXPECT_GT(translucent, 20);
}

// The edge's palest pixels, mostly white over a ray, let most of a row show through.
TEST_P(BuiltInStatusIcon, PalestEdgePixelsAreMostlySeeThrough)
{
    const Keyed keyed = readBmp(std::string(LUMIKO_RESOURCES_DIR "/") + GetParam());
    const auto picture = PremultipliedStatusIcon(keyed.width, keyed.height, keyed.rgb);
    ASSERT_EQ(picture.pixels.size(), keyed.rgb.size());
    for (std::size_t i = 0; i < keyed.rgb.size(); ++i) {
        const std::uint32_t own = keyed.rgb[i];
        if (own != 0xFFFFFF && channel(own, 16) >= 0xF4 && channel(own, 8) >= 0xAC && channel(own, 0) >= 0xA4) {
            EXPECT_LT(channel(picture.pixels[i], 24), 160) << std::hex << own;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, BuiltInStatusIcon, testing::Values("status-icon.bmp", "status-icon@2x.bmp"),
                         [](const auto &info) { return std::string(info.index == 0 ? "Standard" : "Double"); });

} // namespace
