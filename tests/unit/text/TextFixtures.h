// Shared helpers of the text tests: a scratch folder, a font with round metrics, and the quads a
// draw list holds in drawing order.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Director.h"
#include "base/Node.h"
#include "render/Image.h"
#include "render/RenderQueue.h"
#include "render/Texture.h"
#include "text/BitmapFont.h"
#include "text/SystemFont.h"

namespace vxtest {

inline void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

inline void writeWhitePng(const std::filesystem::path& p, int w, int h) {
    vx::Image img;
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255);
    img.initWithRaw(w, h, px.data());
    ASSERT_TRUE(img.saveToPng(p.string()));
}

// A font in which every printable ASCII character is 10 wide (bitmap 8x12 drawn 1 right and 2 down
// from the pen and the line top), lines are 20 high, 中 and 文 are 20 wide, ก is 10 wide and the
// Thai tone mark ้ is drawn over the character before it (advance 0, bitmap 6 to the left).
// "A" then "V" kern by -3.
inline std::string monoFnt(const std::string& pageFile = "mono.png") {
    std::string s = "info face=\"Mono\" size=16\n"
                    "common lineHeight=20 base=16 scaleW=128 scaleH=128 pages=1\n"
                    "page id=0 file=\"" + pageFile + "\"\n"
                    "chars count=100\n"
                    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=10 page=0\n";
    for (int c = 33; c <= 126; ++c) {
        int i = c - 33;
        s += "char id=" + std::to_string(c) + " x=" + std::to_string(i % 14 * 9) + " y=" + std::to_string(i / 14 * 13) +
             " width=8 height=12 xoffset=1 yoffset=2 xadvance=10 page=0 chnl=15\n";
    }
    s += "char id=20013 x=0 y=100 width=18 height=12 xoffset=1 yoffset=2 xadvance=20 page=0\n"   // 中
         "char id=25991 x=20 y=100 width=18 height=12 xoffset=1 yoffset=2 xadvance=20 page=0\n"  // 文
         "char id=3585 x=40 y=100 width=8 height=12 xoffset=1 yoffset=2 xadvance=10 page=0\n"    // ก
         "char id=3657 x=50 y=100 width=4 height=4 xoffset=-6 yoffset=0 xadvance=0 page=0\n"     // ้
         "char id=65533 x=60 y=100 width=8 height=12 xoffset=1 yoffset=2 xadvance=10 page=0\n"
         "kernings count=1\n"
         "kerning first=65 second=86 amount=-3\n";
    return s;
}

// A scratch folder holding mono.fnt and its page; every engine cache is emptied afterwards.
class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = std::filesystem::temp_directory_path() /
                ("vx_text_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        writeWhitePng(m_dir / "mono.png", 128, 128);
        writeFile(m_dir / "mono.fnt", monoFnt());
    }
    void TearDown() override {
        vx::Director::destroyInstance();
        vx::AutoreleasePool::instance().drain();
        vx::BitmapFont::clearCache();
        vx::SystemFont::clearCache();
        vx::TextureCache::instance().removeAll();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::string path(const std::string& name) const { return (m_dir / name).string(); }
    std::string monoPath() const { return path("mono.fnt"); }

    std::filesystem::path m_dir;
};

struct Quad {
    vx::Vertex v[4];  // top-left, bottom-left, top-right, bottom-right
    vx::TextureHandle texture;
    float left() const { return v[1].x; }
    float bottom() const { return v[1].y; }
    float width() const { return v[3].x - v[1].x; }
    float height() const { return v[0].y - v[1].y; }
};

// The quads of a draw list in the order they are drawn.
inline std::vector<Quad> quadsInOrder(const vx::DrawList& list) {
    std::vector<Quad> out;
    for (const auto& c : list.commands) {
        if (c.type != vx::DrawCommand::Type::Triangles) continue;
        for (uint32_t k = c.first; k + 6 <= c.first + c.count; k += 6) {
            uint32_t b = list.indices[k];
            Quad q{};
            for (int i = 0; i < 4; ++i) q.v[i] = list.vertices[b + static_cast<uint32_t>(i)];
            q.texture = c.texture;
            out.push_back(q);
        }
    }
    return out;
}

// Visits a node with no parent transform and returns what it drew.
inline std::vector<Quad> drawNode(vx::Node* n) {
    vx::RenderQueue q;
    n->visit(q, vx::Affine{});
    vx::DrawList list;
    q.flatten(list);
    return quadsInOrder(list);
}

}  // namespace vxtest
