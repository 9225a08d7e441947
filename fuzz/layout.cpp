// Screen layout files: any text must build a screen (possibly empty) without a crash or a leak, and
// every widget built must be registered and attached where the file put it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Director.h"
#include "base/Ref.h"
#include "app/Vantor.h"
#include "core/c_ClippingNode.h"
#include "core/c_Resources.h"
#include "core/ui/c_InterfaceLabel.h"
#include "core/ui/c_InterfaceTouch.h"
#include "core/ui/c_Menu.h"
#include "render/Image.h"
#include "render/SpriteFrameCache.h"
#include "render/Texture.h"

namespace {

void setUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    vx::Director::getInstance()->setFrameSize(1000, 600);
    g_GlobalScalingInterface = 2;
    vx::Image img;
    std::vector<uint8_t> px(64 * 64 * 4, 255);
    img.initWithRaw(64, 64, px.data());
    vx::Texture* t = vx::Texture::createWithImage(img);
    // A few names a fuzzed file can hit: a single frame, an animation and the round stencil.
    for (const char* n : {"a.png", "b_001.png", "b_002.png", "small_button1.png", "creation_clipper.png"})
        vx::SpriteFrameCache::instance().addSpriteFrame(vx::SpriteFrame::createWithTexture(t, vx::Rect(0, 0, 16, 8)), n);
    g_Resources = new c_Resources();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUpOnce();
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    {
        vx::RefPtr<c_Menu> screen(vx::makeAuto<c_Menu>("fuzz"));
        screen->BuildFromText(text.data());
        for (c_InterfaceTouch* b : screen->m_Buttons) {
            if (!b->getParent()) __builtin_trap();
            if (b->m_Clipper && b->getParent() != b->m_Clipper) __builtin_trap();
            b->HitTest(100, 100);
        }
        for (c_InterfaceLabel* l : screen->m_Labels)
            if (!l->getParent()) __builtin_trap();
        for (c_ClippingNode* c : screen->m_Clippers)
            if (c->getParent() != screen.get()) __builtin_trap();
        screen->update(1.0f / 60);
    }
    vx::AutoreleasePool::instance().drain();
    // The registry only grows with fuzzed names; start over now and then.
    if (g_Resources->m_Resources.size() > 10000) {
        delete g_Resources;
        g_Resources = new c_Resources();
    }
    return 0;
}
