// Sheet descriptions through the frame cache: parse, check against a texture, make the frames, remove.
#include <cstddef>
#include <cstdint>

#include "base/Log.h"
#include "base/Ref.h"
#include "render/SpriteFrameCache.h"
#include "render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static vx::Texture* texture = [] {
        vx::setLogLevel(vx::LogLevel::Error);  // every bad frame is a warning; keep the run quiet
        vx::Texture* t = vx::Texture::createWithData(256, 256, nullptr);
        t->retain();
        return t;
    }();
    auto& cache = vx::SpriteFrameCache::instance();
    cache.addSpriteFramesWithData("fuzz.plist", reinterpret_cast<const char*>(data), size, texture);
    cache.removeSpriteFramesFromFile("fuzz.plist");
    vx::AutoreleasePool::instance().drain();
    return 0;
}
