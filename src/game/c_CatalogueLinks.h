// What the catalogue records ask of the neighbours that act on a kill, a pick-up or a reward: the
// player, the HUD, the dialog, the tutorials, the sounds and the random generator. The default links
// reach the real objects where they exist and do nothing where those are still to come; tests
// install their own to record the calls.
#pragma once

class c_CatalogueLinks {
public:
    virtual ~c_CatalogueLinks() = default;

    // The links in use (the default links until others are installed; nullptr restores them).
    static c_CatalogueLinks& current();
    static void setCurrent(c_CatalogueLinks* links);

    // The C library's generator (seeded at start-up).
    virtual int Rand();

    // ---- Player ----
    // Whether a player exists, and its tile.
    virtual bool PlayerTile(int& column, int& row);
    virtual void AutoEquip(int /*object*/) {}
    virtual void LearnedRecipe(int /*recipe*/) {}
    virtual void StopMoving() {}
    virtual void SetBeep() {}
    virtual bool SameAnimation(const char* animation);

    // ---- HUD, dialog, tutorials, scene ----
    virtual void SetFood(bool /*force*/) {}
    virtual void ShowReward(int /*object*/) {}
    virtual void SetExplanation(const char* text, int item);
    virtual bool CheckForTutorial(int /*trigger*/, int /*value*/, int /*value2*/, const char* /*name*/) {
        return false;
    }
    virtual void SetAmbient();
    virtual void SetCutscene();
    virtual void SetTransit(const char* map, int x, int y, float fadeStep);

    // ---- Sound, texts ----
    virtual void PlaySound(const char* name, int volume);
    virtual const char* GetString(const char* key);
};
