// The two crafting screens built from the shipped layouts over a small current map with the player
// on it, an object catalogue and plans made by the test, and a real save folder.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/ui/c_InterfaceLabel.h"
#include "core/ui/c_InterfaceTouch.h"
#include "game/c_ObjectList.h"
#include "game/c_RecipeList.h"
#include "screens/craft/c_MenuCreation.h"
#include "screens/craft/c_MenuCreationDetail.h"
#include "unit/world/MapRunFixture.h"
#include "world/c_Tile.h"

namespace crafttest {

using Ingredients = std::vector<std::pair<int, int>>;  // (object, units per craft)

class CraftTest : public MapRunTest {
protected:
    void SetUp() override {
        MapRunTest::SetUp();
        namespace fs = std::filesystem;
        fs::create_directories(m_dir + "/tolm_res");
        for (const char* f : {"tolm_scenes/menucreation.data", "tolm_scenes/detailcreation.data", "tolm_res/items0.plist",
                              "tolm_res/items0.png"})
            fs::copy_file(std::string(VANTOR_ASSET_DIR) + "/" + f, m_dir + "/" + f);
        ASSERT_TRUE(vx::SpriteFrameCache::instance().addSpriteFramesWithFile("tolm_res/items0.plist"));
        // The save check wants both maps the state names to exist.
        writeMap("testmap", grid(2, 2));
        writeMap("0_house1", grid(2, 2));
        user->CurrentMap = "testmap";
        user->RespawnMap = "0_house1";
        m_Map = currentMap(9, 9, 1);
        at(4, 4);
        player->m_Direction = 2;
    }

    // A catalogued object (its icon "item_<id>").
    c_ObjectList& Object(int id, int type, int bench = -1, int max = -1, int rank = 0) {
        auto* o = new c_ObjectList(id);
        const std::string image = "item_" + std::to_string(id);
        o->Init(image.c_str(), nullptr, ("obj_" + std::to_string(id)).c_str(), max, type, false, bench, 0, false,
                false, false, nullptr, rank);
        game->m_Objects.emplace(id, o);
        return *o;
    }
    // A plan (its id is its place), learned unless told otherwise.
    int Plan(int result, int amount, const Ingredients& ingredients, bool learned = true) {
        const int id = static_cast<int>(game->m_Recipes.size());
        auto* r = new c_RecipeList(id);
        r->Init(("obj_" + std::to_string(result)).c_str(), static_cast<unsigned>(result), static_cast<unsigned>(amount));
        for (const auto& [object, units] : ingredients) r->AddIngredient(object, units);
        game->m_Recipes.push_back(r);
        user->m_BigData.m_RecipeLearned[id] = learned ? 1 : 0;
        return id;
    }
    void Own(int id, int count) { user->m_BigData.m_NbInventory[id] = static_cast<int16_t>(count); }
    int Count(int id) const { return user->m_BigData.m_NbInventory[id]; }
    // A bench of that kind on a cell of the current map.
    void Bench(int column, int row, int kind) { m_Map->TileAt(column, row)->SetWorkbenchTool(kind); }

    c_MenuCreation* OpenList(int bench = -1) {
        CloseList();
        m_List = vx::RefPtr<c_MenuCreation>(vx::makeAuto<c_MenuCreation>("menucreation"));
        m_List->init(-1, bench);
        m_List->SetActive(true);
        scenes->Add(m_List.get());
        vx::AutoreleasePool::instance().drain();
        return m_List.get();
    }
    // The list goes (its destructor runs).
    void CloseList() {
        if (m_List) scenes->Remove(m_List.get());
        m_List = nullptr;
    }
    c_MenuCreationDetail* OpenDetail(int recipe) {
        if (m_Detail) scenes->Remove(m_Detail.get());
        m_Detail = vx::RefPtr<c_MenuCreationDetail>(vx::makeAuto<c_MenuCreationDetail>("detailcreation"));
        m_Detail->init(recipe, 0);
        m_Detail->SetActive(true);
        scenes->Add(m_Detail.get());
        vx::AutoreleasePool::instance().drain();
        return m_Detail.get();
    }

    bool Shown(c_Interface* s, const std::string& name) const {
        if (c_Sprite* b = s->FindButton(name.c_str())) return b->isVisible();
        if (c_InterfaceLabel* l = s->FindLabel(name.c_str())) return l->isVisible();
        return false;
    }
    std::string Text(c_Interface* s, const std::string& name) const {
        c_InterfaceLabel* l = s->FindLabel(name.c_str());
        return l ? l->getString() : "(none)";
    }
    std::string Image(c_Interface* s, const std::string& name) const {
        c_Sprite* b = s->FindButton(name.c_str());
        return b ? b->m_ImageName : "(none)";
    }
    static std::string Tint(c_Sprite* b) {
        if (!b) return "(none)";
        const vx::Color3B c = b->getColor();
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    }
    std::string SlotTint(int slot) const {
        return Tint(m_List->FindButton(("InterfaceSlot_" + std::to_string(slot)).c_str()));
    }
    // The last screen asked for: "<name> <value> <value2>", or "" when none was.
    std::string Requested() const {
        if (!scenes->m_MenuRequested) return "";
        return scenes->m_MenuName + " " + std::to_string(scenes->m_MenuValue) + " " + std::to_string(scenes->m_MenuValue2);
    }

    c_Map* m_Map = nullptr;
    vx::RefPtr<c_MenuCreation> m_List;
    vx::RefPtr<c_MenuCreationDetail> m_Detail;
};

}  // namespace crafttest
