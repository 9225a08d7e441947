// What the shop's two screens show alike: the price colours, an object's icon and a text by key.
#pragma once

#include <string>

#include "core/c_Localization.h"
#include "core/ui/c_InterfaceLabel.h"
#include "game/c_ObjectList.h"

namespace shoplook {

inline const vx::Color3B kBrown(51, 27, 0);  // affordable
inline const vx::Color3B kRed(140, 24, 15);  // not affordable

// The icon picture of an object: its ResourceIcon, else its map picture.
inline const std::string& IconOf(const c_ObjectList& o) { return o.ResourceIcon.empty() ? o.Resource : o.ResourceIcon; }

inline std::string Text(const std::string& key) {
    const char* t = g_Localization ? g_Localization->GetString(key.c_str()) : nullptr;
    return t ? t : key;
}

inline void SetText(c_InterfaceLabel* label, const std::string& text) {
    if (label) label->setString(text);
}

}  // namespace shoplook
