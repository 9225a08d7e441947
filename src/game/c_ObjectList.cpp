/*
 * Fills an object type's record and computes the boxes, centred on the object's position, that
 * objects and monsters use.
 */
#include "game/c_ObjectList.h"

#include "core/Scales.h"

c_ObjectList::c_ObjectList(int id) : id(id), m_PickUpRect(DefaultBox(g_TileSize, g_GlobalScalingGame)) {}

void c_ObjectList::Init(const char* resource, const char* resourceIcon, const char* label, int max, int type,
                        bool autoPickup, int workbenchTool, int toolId, bool blocks, bool isHidden,
                        bool isSpecial, const char* desc, int rank) {
    Resource = resource ? resource : "";
    ResourceIcon = resourceIcon ? resourceIcon : "";
    Label = label ? label : "";
    description = desc ? desc : "";
    Max = max;
    Type = type;
    autopickup = autoPickup;
    WorkbenchTool = workbenchTool;
    tool = toolId;
    block = blocks;
    hidden = isHidden;
    special = isSpecial;
    Rank = rank;
    // Fields outside the parameter list go back to their defaults, so anything that sets them must
    // run after Init.
    Spell = 0;
    TreasureMap = -1;
    Plant = -1;
    container = -1;
    NbSteps = 0;
    Timer = 0;
    SpeedIncrease = 0;
    AttackSpeedIncrease = 0;
    CannotDelete = false;
    GiveItem = -1;
    GiveAmount = 1;
}

int c_ObjectList::GetAmountOfBonus() const {
    const int16_t values[] = {AmuletDam,      AmuletDef, AmuletCrit, AmuletSpeed, AmuletCritDam,
                              AmuletAttSpeed, AmuletInv, AmuletHeal, AmuletMana};
    int n = 0;
    // Negative bonuses count too.
    for (int16_t v : values)
        if (v != 0) ++n;
    return n;
}

vx::Rect c_ObjectList::DefaultBox(int T, int S) {
    // T / 2 is cut to an integer: T 16 and S 2 give -16, -16, 32, 32, but an odd T puts the box
    // slightly off centre.
    const float half = static_cast<float>((T / 2) * S);
    const float k = static_cast<float>(T * S);
    return {-half, -half, k, k};
}

vx::Rect c_ObjectList::ShrunkBox(int T, int S, int bbL, int bbR, int bbT, int bbB) {
    const float k = static_cast<float>(T * S);
    // Floating point throughout, but for the integer half tile.
    const float t = static_cast<float>(T);
    // Insets are in 32nds of a tile. T 16, S 2 and insets of 8 all round give -8, -8, 16, 16; zero
    // insets give DefaultBox, and opposite insets adding up to 32 leave no size.
    const float x = (static_cast<float>(bbL) * t / 32.0f - static_cast<float>(T / 2)) * static_cast<float>(S);
    const float y = (static_cast<float>(bbT) * t / 32.0f - static_cast<float>(T / 2)) * static_cast<float>(S);
    const float w = k - k * (static_cast<float>(bbL) + static_cast<float>(bbR)) / 32.0f;
    const float h = k - k * (static_cast<float>(bbT) + static_cast<float>(bbB)) / 32.0f;
    return {x, y, w, h};
}
