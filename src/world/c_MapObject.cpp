/*
 * Gives a map object its image, its starting state, its fade-in and its amount label. The
 * constructor picks the image and the rise step, and the per-frame update then raises the opacity
 * for as long as m_Life is 0. Once a floating animation sets m_Life, update leaves the opacity to
 * the code that drives the animation. The label is both a child node and an owned pointer, so it
 * is always detached from its parent before it is deleted.
 */
#include "world/c_MapObject.h"

#include <cstdio>
#include <string>

#include "core/Scales.h"
#include "core/c_Resources.h"
#include "game/c_ObjectList.h"
#include "text/Label.h"

namespace {

// The image of an amount of the object: the sheets hold pictures of small heaps.
std::string imageFor(const c_ObjectList& type, int amount) {
    // Amounts 2 to 10 have a picture each, larger ones share one: 7 asks for "_7", 18 for "_20"
    // and 40 for "_30".
    const std::string& r = type.Resource;
    if (amount == 1) return r;
    char formed[80];
    if (amount <= 10)
        std::snprintf(formed, sizeof formed, "%s_%d", r.c_str(), amount);
    else if (amount <= 15 || (amount > 20 && amount <= 25))
        std::snprintf(formed, sizeof formed, "%s_15", r.c_str());
    else if (amount <= 20)
        std::snprintf(formed, sizeof formed, "%s_20", r.c_str());
    else
        std::snprintf(formed, sizeof formed, "%s_30", r.c_str());
    // A type without a picture for that heap size falls back to its plain image.
    return c_Resources::IsImageExist(formed) ? std::string(formed) : r;
}

}  // namespace

c_MapObject::c_MapObject(c_SpawnList* spawn, c_ObjectList* type, int amount, const char* image)
    : m_Spawn(spawn), m_ObjectType(type), m_Amount(static_cast<short>(amount)) {
    if (type) m_AnimDuration = type->AnimDuration;
    const bool randomStart = type && type->RandomAnim;
    if (image) {
        SetImage(image, false, randomStart, false);
    } else if (type) {
        const std::string name = imageFor(*type, amount);
        SetImage(name.c_str(), false, randomStart, false);
    }
    if (type && type->hidden) setVisible(false);
    m_Life = 0;
    // The product is cut to a whole number: scale 2 and tile size 64 give 2 * 1.5 * 64 / 64 = 3.
    // Special types stay in place.
    m_RiseStep = static_cast<int8_t>(type && type->special ? 0
                                                           : static_cast<int>(static_cast<float>(g_GlobalScalingGame) *
                                                                              1.5f * static_cast<float>(g_TileSize) / 64.0f));
    setGlobalZOrder(0.05f);
}

c_MapObject::~c_MapObject() {
    removeAllChildrenWithCleanup(true);
    delete m_Label;
    m_Label = nullptr;
}

void c_MapObject::update(float dt) {
    if (m_Life != 0) return;
    const float opacity = GetOpacity();
    // From opacity 0 the fade takes about 0.42 seconds (1 / 2.4).
    if (opacity < 1) SetOpacity(opacity + 2.4f * dt);
}

void c_MapObject::CreateLabel(int amount) {
    // A second call replaces the label, so the old one must leave the node tree before it is
    // deleted.
    if (m_Label) {
        m_Label->removeFromParentAndCleanup(true);
        delete m_Label;
    }
    auto* label = new vx::Label();
    label->setBMFontFilePath("tolm_fonts/font_extra_small.fnt");
    label->setScale(0.8f);
    label->setLineSpacing(-5);
    label->setAliasTexParameters();
    label->setWidth(200);
    label->setHorizontalAlignment(vx::TextHAlignment::Center);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(44, 18);
    label->setString("X " + std::to_string(amount));
    label->setColor({255, 255, 255});
    label->setOpacity(255);
    label->setGlobalZOrder(1.01f);
    label->enableShadow({0, 0, 0, 255}, {1, -1}, 0);
    addChild(label);
    m_Label = label;
}
