// The base of every screen: the in-game HUD and, through c_Menu, every menu and popup. A screen is
// built from its layout file "tolm_scenes/<name>.data": it owns the buttons, labels and clippers of
// that file, finds them by name, offers the recorded touches to its buttons each frame (last created
// first), shows tooltips, blinks a marker and shows the timed message box.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <rapidxml.hpp>

#include "core/c_Scene.h"

class c_InterfaceTouch;
class c_InterfaceLabel;
class c_ClippingNode;
class c_Sprite;

// Reference edges of the widget builders.
enum e_LayoutRelative { LAYOUT_LEFT = 0, LAYOUT_RIGHT = 1, LAYOUT_CENTER = 2, LAYOUT_TOP = 3, LAYOUT_BOTTOM = 4 };
enum e_LayoutAlign { LAYOUT_ALIGN_LEFT = 0, LAYOUT_ALIGN_RIGHT = 1, LAYOUT_ALIGN_CENTER = 2 };

class c_Interface : public c_Scene {
public:
    static constexpr float kExplanationSeconds = 3.5f;

    explicit c_Interface(const char* name);
    ~c_Interface() override;

    const char* typeName() const override { return "c_Interface"; }

    void update(float dt) override;
    // Reads the layout file and builds the screen. The values are the screen's creation values,
    // used by the screens' own init.
    virtual bool init(int value, int value2);
    virtual void LoadPage(int page);
    virtual void ShowChestItems();
    virtual void TextInputEnded(c_InterfaceLabel* label);

    // Builds the widgets of a layout text (parsed in place; the buffer must stay alive during the
    // call). False when the text is not well-formed XML; what was built before the error stays.
    bool BuildFromText(char* text);
    // Builds the widgets of a layout's root element.
    void BuildFromRoot(rapidxml::xml_node<>* root);

    c_Sprite* FindButton(const char* name) const;
    c_InterfaceTouch* FindTouch(const char* name) const;
    c_InterfaceLabel* FindLabel(const char* name) const;
    c_ClippingNode* FindClipping(const char* name) const;

    void CreateButton(const char* parent, const char* name, const char* action, const char* resource, int posx,
                      int posy, int posxrelative, int posyrelative, int Parameter1, int Parameter2,
                      const char* ParameterSring, const char* Tooltip, int transparent, bool fullwidthtiled,
                      bool fullwidth, bool fullheight, bool allowscroll);
    void CreateLabel(const char* parent, const char* name, const char* text, const char* font, int x, int y,
                     int width, int posxrelative, int posyrelative, int align, int R, int G, int B, int A,
                     bool tooltip);
    void CreateClipper(const char* name, c_Sprite* stencil, int posx, int posy, int posxrelative,
                       int posyrelative, int SizeX, int SizeY);
    void RemoveButton(const char* name);
    void RemoveLabel(const char* name);

    // The timed message box, with the icon of an object or a spell (-1: none).
    void SetExplanation(const char* text, int item, int spell, bool large, bool raised);
    // The blinking marker "action_spot_0".
    void SetAnimation(bool on, bool fromTransparent, bool visible);
    void HideInterface();
    void ShowInterface();

    // Offers the recorded pointers to the buttons (the router's side of the update).
    void RouteTouches(float dt);

    // Whether screens are laid out compactly at the current visible size and interface scale.
    static bool IsCompactLayout();

    // Found by a plain name without making a string of it (the HUD looks up dozens every frame).
    std::map<std::string, c_InterfaceTouch*, std::less<>> m_ButtonsByName;
    std::map<std::string, c_InterfaceLabel*, std::less<>> m_LabelsByName;
    std::vector<c_InterfaceTouch*> m_Buttons;   // creation order; each retained
    std::vector<c_InterfaceLabel*> m_Labels;    // creation order; each retained
    std::vector<c_ClippingNode*> m_Clippers;    // creation order; each retained
    float m_MarkerBlinkStep = 0;
    bool m_MarkerBlinking = false;
    float m_HoldTimer = 0;
    int m_FrameCount = 0;
    float m_ExplanationTimer = 0;

    // The button that last took a touch of pointer 0 (cleared when its screen goes).
    static c_InterfaceTouch* m_LastTouchItem;

private:
    void createFromElement(rapidxml::xml_node<>* element, bool inTexts);
    void hideExplanation();
};
