// The texture loader: byte order of the files, short and missing files, and
// the parameters its meshes select, read back from the renderer's table.
#include "render/record.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "render/textures.h"
#include "support/test_support.h"
#include "backends/offscreen.h"

namespace stompwick {
namespace {

// A non-square size, so that rows and columns cannot be mixed up unseen.
constexpr int kWidth = 8;
constexpr int kHeight = 4;

class TexturesTest : public ::testing::Test {
protected:
    TexturesTest() : ctx_(16, 16) {}

    // Loads fileName from the temporary data directory and returns the
    // image the texture table holds for the mesh's texture.
    std::vector<unsigned char> loadAndReadBack(const std::string& contents, unsigned& id)
    {
        dir_.write("TEXTURES/test.tex", contents);
        loadTexture(dir_.path() + "/", "TEXTURES/test.tex", kWidth, kHeight, buffer_, id, false, false);
        std::vector<unsigned char> image(kWidth * kHeight, 0);
        if (id != 0) {
            rc::callMesh(id);
            const unsigned texture = rc::currentTexture();
            EXPECT_NE(texture, 0u);
            if (texture != 0) {
                image = rc::textures()[texture - 1].texels;
            }
        }
        return image;
    }

    OffscreenContext ctx_;
    testing::TempDir dir_;
    unsigned char buffer_[kWidth * kHeight] = {};
};

TEST_F(TexturesTest, FileRunsFromTheTopRightTexelBackwards)
{
    std::string file;
    for (int k = 0; k < kWidth * kHeight; ++k) {
        file.push_back(static_cast<char>(k * 7 + 1));
    }
    unsigned id = 0;
    const auto image = loadAndReadBack(file, id);
    ASSERT_NE(id, 0u);
    // GL rows run bottom-up and left to right; the file is that array reversed.
    for (int k = 0; k < kWidth * kHeight; ++k) {
        EXPECT_EQ(image[kWidth * kHeight - 1 - k], static_cast<unsigned char>(k * 7 + 1)) << k;
    }
    // The first byte is the top-right corner.
    EXPECT_EQ(image[(kHeight - 1) * kWidth + (kWidth - 1)], 1);
}

TEST_F(TexturesTest, ShortFileReadsWhiteWhereItEnds)
{
    unsigned id = 0;
    const auto image = loadAndReadBack(std::string(10, '\x20'), id);
    ASSERT_NE(id, 0u);
    for (int k = 0; k < kWidth * kHeight; ++k) {
        EXPECT_EQ(image[kWidth * kHeight - 1 - k], k < 10 ? 0x20 : 255) << k;
    }
}

TEST_F(TexturesTest, MissingFileIsReportedAndLeavesTheIdZero)
{
    testing::ReportCapture reports;
    unsigned id = 0;
    loadTexture(dir_.path() + "/", "TEXTURES/none.tex", kWidth, kHeight, buffer_, id, true, true);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(reports.count("Cannot find texture file in data directory"), 1);

    // The names are joined as they are: a directory without its separator
    // misses the file even though it is there.
    dir_.write("TEXTURES/real.tex", std::string(kWidth * kHeight, 'x'));
    loadTexture(dir_.path(), "TEXTURES/real.tex", kWidth, kHeight, buffer_, id, true, true);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(reports.count("Cannot find texture file in data directory"), 2);
    loadTexture(dir_.path() + "/", "TEXTURES/real.tex", kWidth, kHeight, buffer_, id, true, true);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(reports.count("Cannot find texture file in data directory"), 2);
}

TEST_F(TexturesTest, FileThatIsNotRegularIsReportedMissing)
{
    // Neither a directory nor a FIFO that nobody writes is read as a texture,
    // and the FIFO is not waited on.
    std::filesystem::create_directories(dir_.path() + "/TEXTURES/dir.tex");
    testing::ReleasedFifo fifo(dir_.path() + "/TEXTURES/fifo.tex");
    ASSERT_TRUE(fifo.made());
    testing::ReportCapture reports;
    for (const char* name : {"TEXTURES/dir.tex", "TEXTURES/fifo.tex"}) {
        unsigned id = 0;
        loadTexture(dir_.path() + "/", name, kWidth, kHeight, buffer_, id, false, false);
        EXPECT_EQ(id, 0u) << name;
    }
    EXPECT_EQ(reports.count("Cannot find texture file in data directory"), 2);
    EXPECT_FALSE(fifo.released());
}

TEST_F(TexturesTest, MeshSelectsItsTextureWithFilterAndWrap)
{
    dir_.write("TEXTURES/p.tex", std::string(kWidth * kHeight, 'x'));
    struct Case {
        bool linear, repeat;
    };
    unsigned previous = rc::currentTexture();
    for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
        unsigned id = 0;
        loadTexture(dir_.path() + "/", "TEXTURES/p.tex", kWidth, kHeight, buffer_, id, c.linear, c.repeat);
        ASSERT_NE(id, 0u);
        // Recorded, not run: the current texture changes only when the
        // mesh is called.
        EXPECT_EQ(rc::currentTexture(), previous);
        rc::callMesh(id);
        const unsigned texture = rc::currentTexture();
        ASSERT_NE(texture, previous);
        const TextureImage& image = rc::textures()[texture - 1];
        EXPECT_EQ(image.linear, c.linear);
        EXPECT_EQ(image.repeat, c.repeat);
        EXPECT_EQ(image.width, kWidth);
        EXPECT_EQ(image.height, kHeight);
        previous = texture;
    }
}

} // namespace
} // namespace stompwick
