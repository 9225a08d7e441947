// Small helpers of the HUD for widgets found by name: a widget the layout lacks is left alone, and
// images and texts are written only when they change (a label's relayout is the costly part).
#pragma once

#include <cstdio>
#include <string>

#include "core/c_Sprite.h"
#include "core/ui/c_Interface.h"
#include "core/ui/c_InterfaceLabel.h"
#include "game/c_ObjectList.h"

namespace hud {

template <class... A>
std::string Format(const char* pattern, A... a) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, a...);
    return buffer;
}

// Shows or hides the button, or else the label, of that name.
inline void Show(c_Interface* screen, const char* name, bool visible) {
    if (c_Sprite* b = screen->FindButton(name)) b->setVisible(visible);
    else if (c_InterfaceLabel* l = screen->FindLabel(name)) l->setVisible(visible);
}

inline void SetText(c_Interface* screen, const char* name, const std::string& text) {
    if (c_InterfaceLabel* l = screen->FindLabel(name); l && l->getString() != text) l->setString(text);
}

inline void SetImageOnce(c_Sprite* sprite, const char* image) {
    if (sprite && sprite->m_ImageName != image) sprite->SetImage(image);
}

// An object's icon: its own icon picture, else its map picture.
inline const std::string& Icon(const c_ObjectList& o) { return o.ResourceIcon.empty() ? o.Resource : o.ResourceIcon; }

}  // namespace hud
