/*
 * Edits the player's look by changing the fields of g_UserData in place and then redrawing.
 * DisplayImages builds the image names from those fields, the sex and the facing, so each method
 * that changes one of them ends by calling it. The sex is the exception to writing in place: it
 * stays in m_Sexe until Accept passes it to the save, loads the matching sheets, pushes the next
 * screen and saves.
 */
#include "screens/story/c_CharacterCreation.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/Scales.h"
#include "core/c_SceneManager.h"
#include "core/c_ScreenFactory.h"
#include "core/c_Sprite.h"
#include "save/c_SaveLinks.h"
#include "save/c_UserData.h"

namespace {

constexpr float kPreviewScale = 2.4f;

// Maps a look type to its field in the save, or null for other types and when there is no save. A
// type added here needs its count in LookCount too, since ChangeCaracteristic wraps with that
// count.
int* lookField(int type) {
    if (!g_UserData) return nullptr;
    switch (type) {
        case 0: return &g_UserData->Body;
        case 1: return &g_UserData->Hair;
        case 2: return &g_UserData->HairColor;
        case 4: return &g_UserData->ShirtColor;
        case 6: return &g_UserData->PantsColor;
        default: return nullptr;
    }
}

}  // namespace

c_Scene* c_CharacterCreation::create(const char* name, int value, int value2) {
    return c_ScreenFactory::Make<c_CharacterCreation>(name, value, value2);
}

// Left has no image word of its own: it reuses the right-hand one with a negative horizontal
// scale, which mirrors it. Unknown facings fall back to the front.
c_CharacterCreation::s_Facing c_CharacterCreation::Facing(int facing) {
    switch (facing) {
        case 0: return {"Arriere", kPreviewScale};
        case 1: return {"Droit", kPreviewScale};
        case 3: return {"Droit", -kPreviewScale};
        default: return {"Devant", kPreviewScale};
    }
}

// Random draws with these same numbers written out, so a new colour or hair style has to be
// counted in both places.
int c_CharacterCreation::LookCount(int type) {
    switch (type) {
        case 0: return 5;
        case 1: return 8;
        case 2: return 9;
        case 4: return 5;
        case 6: return 6;
        default: return 0;
    }
}

bool c_CharacterCreation::init(int value, int value2) {
    if (!c_Menu::init(value, value2)) return false;
    m_Value = value;
    const float s = static_cast<float>(g_GlobalScalingInterface);
    // "background" is stretched over the screen by the layout; scaling it again would undo that.
    for (const char* name : {"menu_background", "HairType", "HairType2"})
        if (c_Sprite* b = FindButton(name)) b->setScale(2 * s);
    // This sets both axes. DisplayImages later rewrites only the horizontal scale, so the height
    // of the preview comes from here.
    for (const char* name : {"ResultBody", "ResultBody2", "ResultHair", "ResultHair2", "ResultShirt", "ResultShirt2",
                             "ResultPants", "ResultPants2"})
        if (c_Sprite* b = FindButton(name)) b->setScale(kPreviewScale * s);
    // The screen opens on the boy seen from the front, while the colours and hair shown are those
    // already in the save.
    m_Sexe = 2;
    m_Facing = 2;
    DisplayImages();
    return true;
}

void c_CharacterCreation::update(float dt) {
    if (m_Active) c_Menu::update(dt);
}

void c_CharacterCreation::DisplayImages() {
    if (!g_UserData) return;
    const c_UserData& u = *g_UserData;
    const float s = static_cast<float>(g_GlobalScalingInterface);
    const s_Facing f = Facing(m_Facing);
    const char* p = m_Sexe == 2 ? "m" : "f";
    for (const char* name : {"ResultShirt2", "ResultHair2", "ResultPants2", "ResultBody2", "ResultShirt", "ResultHair",
                             "ResultPants", "ResultBody"})
        if (c_Sprite* b = FindButton(name)) b->setScaleX(f.scaleX * s);

    auto show = [this](const char* button, const std::string& image, bool top) {
        if (c_Sprite* b = FindButton(button)) b->SetImage(image.c_str(), top);
    };
    char buf[100];
    // The hair sample always uses the front view, whereas the preview parts below follow the
    // facing. For a boy with hair 3 and colour 2 the name is "m_hair_3_2_Arret_Devant".
    std::snprintf(buf, sizeof buf, "%s_hair_%i_%i_Arret_Devant", p, u.Hair, u.HairColor);
    show("HairType", buf, false);
    show("HairType2", buf, true);
    std::snprintf(buf, sizeof buf, "skin_color_%i", u.Body);
    show("SkinColor", buf, false);
    std::snprintf(buf, sizeof buf, "shirt_color_%i", u.ShirtColor);
    show("ShirtColor", buf, false);
    std::snprintf(buf, sizeof buf, "pants_color_%i", u.PantsColor);
    show("PantsColor", buf, false);
    std::snprintf(buf, sizeof buf, "hair_color_%i", u.HairColor);
    show("HairColor", buf, false);

    std::snprintf(buf, sizeof buf, "%s_shirt_%i_%i_Arret_%s", p, u.Shirt, u.ShirtColor, f.word);
    show("ResultShirt", buf, false);
    show("ResultShirt2", buf, true);
    std::snprintf(buf, sizeof buf, "%s_hair_%i_%i_Arret_%s", p, u.Hair, u.HairColor, f.word);
    show("ResultHair", buf, false);
    show("ResultHair2", buf, true);
    std::snprintf(buf, sizeof buf, "%s_pants_%i_%i_Arret_%s", p, u.Pants, u.PantsColor, f.word);
    show("ResultPants", buf, false);
    show("ResultPants2", buf, true);
    std::snprintf(buf, sizeof buf, "%s_body_%i_Arret_%s", p, u.Body, f.word);
    show("ResultBody", buf, false);
    show("ResultBody2", buf, true);

    show("Woman_Check", m_Sexe == 1 ? "radio_button_full" : "radio_button_empty", false);
    show("Male_Check", m_Sexe == 1 ? "radio_button_empty" : "radio_button_full", false);
}

void c_CharacterCreation::ChangeCaracteristic(int type, int delta) {
    if (type == 7) {
        // A layout's stray value must never become the stored sex: only the two characters exist.
        if (delta != 1 && delta != 2) return;
        // The sex is kept on the screen only, but the shirt index in the save returns to 0 at
        // once; hair and colours stay as chosen.
        m_Sexe = delta;
        if (g_UserData) g_UserData->Shirt = 0;
    } else if (int* value = lookField(type)) {
        const int count = LookCount(type);
        // One step past either end wraps around: with the 8 hair styles, 7 + 1 gives 8 and becomes
        // 0, and 0 - 1 gives -1 and becomes 7.
        int v = *value + delta;
        if (v >= count) v = 0;
        if (v < 0) v = count - 1;
        *value = v;
    } else {
        return;
    }
    DisplayImages();
}

// Sex, shirt index and trouser index are left as they are; only skin, hair and the three colours
// are drawn.
void c_CharacterCreation::Random() {
    if (!g_UserData) return;
    g_UserData->Body = std::rand() % 5;
    g_UserData->Hair = std::rand() % 8;
    g_UserData->HairColor = std::rand() % 9;
    g_UserData->ShirtColor = std::rand() % 5;
    g_UserData->PantsColor = std::rand() % 6;
    DisplayImages();
}

void c_CharacterCreation::MenuItemClick(int item) {
    // Adding 3 modulo 4 is a step back without a negative remainder: from 0 it gives 3, from 2 it
    // gives 1. Item 1 steps forward and any other item steps back.
    m_Facing = item == 1 ? (m_Facing + 1) % 4 : (m_Facing + 3) % 4;
    DisplayImages();
}

void c_CharacterCreation::Accept() {
    if (!g_UserData) return;
    // The stored sex also decides which sheets are loaded, so both use this one value, which can
    // only be 1 or 2.
    const int sex = m_Sexe == 1 ? 1 : 2;
    g_UserData->SetSexe(sex);
    c_SaveLinks::current().AddCharacterSheets(sex == 2 ? "boy" : "girl");
    if (g_SceneManager) g_SceneManager->PushMenu("preintro", 0, 0, false, nullptr);
    g_UserData->SaveUserData();
}
