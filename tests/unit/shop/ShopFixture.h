// The shop list and its quantity popup over the story screens' bare gameplay scene (the shipped
// layouts, a small catalogue and NPC file read from text, a new-game player state saved in a fresh
// folder, a scene manager that notes what is asked of it), with the item and face sheets loaded. The
// shop list itself is one of the manager's children, so that a purchase finds it open.
#pragma once

#include <string>

#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "render/SpriteFrameCache.h"
#include "screens/shop/c_BuyQuantity.h"
#include "screens/shop/c_MenuNPCShop.h"
#include "unit/story/StoryFixture.h"

namespace shoptest {

class Shop : public storytest::Story {
protected:
    void SetUp() override {
        Story::SetUp();
        // Names show as their text keys.
        g_Localization = nullptr;
        for (const char* sheet : {"tolm_res/main_gameplay0.plist", "tolm_res/items0.plist", "tolm_res/npc.plist"})
            ASSERT_TRUE(vx::SpriteFrameCache::instance().addSpriteFramesWithFile(sheet)) << sheet;
    }
    void TearDown() override {
        if (m_shop) manager->Remove(m_shop);
        m_shop = nullptr;
        Story::TearDown();
    }

    void readCatalogue(const std::string& objects, const std::string& npcs) {
        readObjects(objects);
        readNPCs("", npcs);
    }

    // The shop of an NPC as the factory builds it, open and active; null when it builds none.
    c_MenuNPCShop* openShop(int npc) {
        auto* s = static_cast<c_MenuNPCShop*>(c_MenuNPCShop::create("menunpcshop", npc, 0));
        if (!s) return nullptr;
        manager->Add(s);
        s->SetActive(true);
        m_shop = s;
        vx::AutoreleasePool::instance().drain();
        return s;
    }
    // The quantity popup of a good, kept alive by the test.
    vx::RefPtr<c_BuyQuantity> openPopup(int item, int price, int currency = c_BuyQuantity::kGold) {
        auto* p = static_cast<c_BuyQuantity*>(c_BuyQuantity::create("buyquantity", c_BuyQuantity::Pack(item, price, currency), 0));
        vx::RefPtr<c_BuyQuantity> kept(p);
        if (p) p->SetActive(true);
        vx::AutoreleasePool::instance().drain();
        return kept;
    }

    static std::string text(c_Interface* s, const char* label) {
        c_InterfaceLabel* l = s->FindLabel(label);
        return l ? l->getString() : "(none)";
    }
    static bool shown(c_Interface* s, const char* name) {
        if (c_Sprite* b = s->FindButton(name)) return b->isVisible();
        if (c_InterfaceLabel* l = s->FindLabel(name)) return l->isVisible();
        return false;
    }
    bool asked(const std::string& call) const { return saw(call); }
    static int owned(int id) { return g_UserData->m_BigData.m_NbInventory[id]; }
    static bool reported(const std::string& line) { return vx::Journal::get("stats").contains(line); }

    c_MenuNPCShop* m_shop = nullptr;
};

}  // namespace shoptest
