/*
 * Keeps the sampling filter and applies it to current page textures.
 */
#include "text/FontAtlas.h"

#include "render/Texture.h"

namespace vx {

void FontAtlas::setFilter(TextureFilter f) {
    m_filter = f;
    for (Texture* t : textures()) t->setFilter(f);
}

}  // namespace vx
