/*
 * Connects the crafting screens to the screen factory and their buttons to the action router.
 * Release handlers react when a button is let go; hold handlers, made by longPressOnDetail, add up
 * the frame times and open the item detail once a press has lasted long enough. The plan comes
 * from the detail screen being touched, and Parameter1 of the button says which ingredient is
 * meant.
 */
#include "screens/craft/CraftScreens.h"

#include "core/c_ScreenFactory.h"
#include "core/c_SceneManager.h"
#include "core/ui/c_ActionRouter.h"
#include "core/ui/c_InterfaceTouch.h"
#include "game/c_Game.h"
#include "game/c_RecipeList.h"
#include "save/c_UserData.h"
#include "screens/craft/CraftRules.h"
#include "screens/craft/c_MenuCreation.h"
#include "screens/craft/c_MenuCreationDetail.h"

namespace {

constexpr float kLongPress = 0.3f;

// A long press held on a button of the detail screen: runs `open` every frame once it has lasted.
template <class Open>
c_ActionRouter::HoldHandler longPressOnDetail(Open open) {
    return [open](const s_TouchContext& c) {
        // The time is kept by the router; this handler adds to it and does not reset it.
        float* t = c_ActionRouter::HoldTimer();
        auto* detail = dynamic_cast<c_MenuCreationDetail*>(c.screen);
        if (!t || !detail || detail->getName() != "detailcreation") return false;
        *t += c.dt;
        const c_RecipeList* r = craft::Recipe(detail->m_RecipeId);
        if (*t > kLongPress && r) open(*r, c.button->Parameter1);
        return false;
    };
}

// missingStat tells where an object id the catalogue lacks came from: 5 for an ingredient, 6 for a
// plan's result. The screen is requested in either case.
void openItemDetail(int object, int missingStat) {
    if (g_Game && !g_Game->FindObject(object) && g_UserData) g_UserData->SendStat("WrongItemfutureDisplayName", missingStat);
    if (g_SceneManager) g_SceneManager->PushMenu("detailitem", object, 0, true, nullptr);
}

}  // namespace

void RegisterCraftScreens() {
    using R = c_ActionRouter;
    c_ScreenFactory::Register("menucreation", &c_ScreenFactory::Make<c_MenuCreation>);
    c_ScreenFactory::Register("detailcreation", &c_ScreenFactory::Make<c_MenuCreationDetail>);
    R::RegisterRelease(
        "ShowTowardItem",
        [](const s_TouchContext& c) {
            // The release is consumed even when no such screen is found.
            if (auto* d = R::OpenScreenAs<c_MenuCreationDetail>("detailcreation")) d->ShowTowardItem(c.button->Parameter1);
            return e_Release::Consumed;
        },
        true);
    // Letting go does nothing here but is still consumed; the hold handler below does the work.
    R::RegisterRelease("CraftResultDetail", [](const s_TouchContext&) { return e_Release::Consumed; });
    R::RegisterHold("MenuItemInfo", longPressOnDetail([](const c_RecipeList& r, int slot) {
                        // The slot comes from the button, so it is checked against this plan's
                        // ingredients before it is used as an index.
                        if (slot >= 0 && static_cast<size_t>(slot) < r.m_Ingredients.size())
                            openItemDetail(r.m_Ingredients[static_cast<size_t>(slot)], 5);
                    }));
    R::RegisterHold("CraftResultDetail", longPressOnDetail([](const c_RecipeList& r, int) {
                        // A plan whose create is -1 has no result to show.
                        if (r.create != -1) openItemDetail(r.create, 6);
                    }));
}
