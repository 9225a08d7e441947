// One crafting plan of the object catalogue: the object it makes, how many per craft, and its
// ingredients with their counts. Plain record owned by c_Game::m_Recipes (file order). Whether the
// plan is learned lives in the save (BigData::m_RecipeLearned).
#pragma once

#include <string>
#include <vector>

#include <rapidxml.hpp>

class c_RecipeList {
public:
    static constexpr size_t kNameMax = 49;  // characters of a plan name kept whole

    explicit c_RecipeList(int id);

    // A name of 50 characters or more is reported ("RecipeLabelTooLong") and cut to 48.
    // createAmount 0 and 1 both make one unit.
    void Init(const char* name, unsigned create, unsigned createAmount);
    // Appends one ingredient (object id, units per craft) read from an ingredient element.
    void InitIngredient(rapidxml::xml_node<>* ingredient);
    void AddIngredient(int object, int amount);

    // Whether n crafts can be made now: n > 0, the result under its Max, each ingredient owned
    // at least n times its count.
    bool CanCreate(int n) const;
    // Whether the plan is listed: the result under its Max and every ingredient owned at some time.
    bool CanCreate() const;
    // The result was created Max times (never for Max -1).
    bool GotMax() const;
    // Learns the plan once every ingredient has been owned (and the extra finds some plans ask).
    void CheckForAvailablerecipe();

    std::string name;                // text key of the plan's name
    int create = 0;                  // object made
    int id = 0;                      // plan id 0..199, index of its learned flag
    std::vector<int> m_Ingredients;  // ingredient object ids, file order
    std::vector<int> m_Amounts;      // units of each ingredient per craft
    int createAmount = 1;            // units made per craft
};
