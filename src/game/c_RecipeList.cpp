/*
 * Tells whether one crafting plan can be crafted, listed or learned by comparing its ingredients
 * with the save. Crafting looks at the units held now, while listing and learning ask only whether
 * each ingredient was ever owned. Ingredient ids and amounts are parallel arrays, so they must
 * grow together.
 */
#include "game/c_RecipeList.h"

#include "game/CatalogueMath.h"
#include "game/c_CatalogueLinks.h"
#include "game/c_CatalogueReader.h"
#include "game/c_Game.h"
#include "game/c_ObjectList.h"
#include "save/c_UserData.h"

namespace {

// The result's Max, or -1 (no limit) when the result is not catalogued.
int maxOf(int object) {
    const c_ObjectList* o = g_Game ? g_Game->FindObject(object) : nullptr;
    return o ? o->Max : -1;
}

bool everOwned(int object) {
    return object >= 0 && object < BigData::kObjects && g_UserData->m_BigData.m_NbInventory[object] != -1;
}

}  // namespace

c_RecipeList::c_RecipeList(int id) : id(id) {}

void c_RecipeList::Init(const char* planName, unsigned result, unsigned amount) {
    std::string text = planName ? planName : "";
    if (text.size() > kNameMax) {
        CatalogueStat("RecipeLabelTooLong", id);
        text.resize(kNameMax - 1);
    }
    name = text;
    create = static_cast<int>(result);
    createAmount = amount <= 1 ? 1 : static_cast<int>(amount);
}

void c_RecipeList::InitIngredient(rapidxml::xml_node<>* ingredient) {
    AddIngredient(c_CatalogueReader::Int(ingredient, "id"), c_CatalogueReader::Int(ingredient, "Nb"));
}

void c_RecipeList::AddIngredient(int object, int amount) {
    m_Ingredients.push_back(object);
    m_Amounts.push_back(amount);
}

// The need is computed in 64 bits, so a large n cannot overflow: 3 crafts at 4 units ask for 12. A
// plan without ingredients passes.
bool c_RecipeList::CanCreate(int n) const {
    if (n == 0 || !g_UserData) return false;
    if (GotMax()) return false;
    for (size_t i = 0; i < m_Ingredients.size(); ++i)
        if (g_UserData->GetNbInventory(m_Ingredients[i]) < static_cast<int64_t>(n) * m_Amounts[i]) return false;
    return true;
}

bool c_RecipeList::CanCreate() const {
    if (!g_UserData || GotMax()) return false;
    for (int object : m_Ingredients)
        if (!everOwned(object)) return false;
    return true;
}

// An uncatalogued result or a missing save counts as not at the limit.
bool c_RecipeList::GotMax() const {
    const int max = maxOf(create);
    return max != -1 && g_UserData && g_UserData->GetNbCreated(create) >= max;
}

void c_RecipeList::CheckForAvailablerecipe() {
    if (!g_UserData) return;
    for (int object : m_Ingredients)
        if (!everOwned(object)) return;
    // Plans 65 and 72 also wait until object 197 or 298 has been gathered.
    if (id == 65 && g_UserData->GetNbGathered(197) == 0) return;
    if (id == 72 && g_UserData->GetNbGathered(298) == 0) return;
    // Plan ids are checked when the file is read; the test stays for plans made elsewhere.
    if (id < 0 || id >= BigData::kRecipes) {
        CatalogueStat("WrongRecipe", id);
        return;
    }
    // Leaving here for a learned plan makes LearnedRecipe run once per plan, however often this
    // check is repeated.
    if (g_UserData->m_BigData.m_RecipeLearned[id]) return;
    c_CatalogueLinks::current().LearnedRecipe(id);
    g_UserData->m_BigData.m_RecipeLearned[id] = 1;
}
