#include "game/c_RecipeList.h"

c_RecipeList::c_RecipeList(int id) : id(id) {}
void c_RecipeList::Init(const char*, unsigned, unsigned) {}
void c_RecipeList::InitIngredient(rapidxml::xml_node<>*) {}
void c_RecipeList::AddIngredient(int, int) {}
bool c_RecipeList::CanCreate(int) const { return false; }
bool c_RecipeList::CanCreate() const { return false; }
bool c_RecipeList::GotMax() const { return false; }
void c_RecipeList::CheckForAvailablerecipe() {}
