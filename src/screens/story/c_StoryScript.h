// The story's steps when a dialog closes: a fixed table keyed by the id of the last page shown. It
// chains the next dialog of a scene, moves the player, changes maps, sets and clears world
// conditions and quest flags, shows and hides pointing hands on tiles, opens shops and starts the
// ship scene. Most ids do nothing. The table keeps no state: every decision reads the save data
// as it is when the dialog closes.
#pragma once

class c_Tile;

// What the table does to the world, one operation per kind of step. The defaults act on the game
// (g_Game, g_UserData, g_Player, g_SceneManager); tests note the calls instead.
class c_StoryActions {
public:
    virtual ~c_StoryActions() = default;

    // The shared actions on the game.
    static c_StoryActions& Game();

    // Opens a screen over the game ("dialog" with the dialog id, "movementselection").
    virtual void OpenScreen(const char* name, int value);
    // Fades to the map and places the player on (column, row).
    virtual void Transit(const char* map, int column, int row);
    // Sets or clears a world condition, and saves.
    virtual void SetCondition(int condition);
    virtual void RemoveCondition(int condition);
    // Marks a quest done, and saves.
    virtual void MarkQuest(int quest);
    // Ends a cut-scene.
    virtual void Ready();
    // Shows the pointing hand (direction 0..3) on a tile of the current map (or the main map), or
    // hides it. A tile the map does not have is skipped and reported once.
    virtual void ShowHand(bool mainMap, int column, int row, int direction);
    virtual void HideHand(int column, int row);
    // The player talks to the NPC on the tile, walks to a tile, takes the object on a tile.
    virtual void TalkToNPC(int column, int row);
    virtual void ForceMovePlayer(int column, int row);
    virtual void PickUpObject(int column, int row);
    // Poses the player on every layer.
    virtual void PosePlayer(const char* animation);
    // Takes objects from an equipment slot.
    virtual void TakeEquipment(int object, int amount, int slot);
    // The end of the ship sequence: what was set aside comes back.
    virtual void GiveBackItems();
    // The NPC's shop opens.
    virtual void OpenShop(int npc);
    // The ship comes: dialog 782 opens after the delay.
    virtual void ShipIncoming(float delay);
    // Swaps in the condition tiles of a condition on the current map.
    virtual void ConditionTiles(int condition);
    // The teleport pictures on a tile of the current map.
    virtual void TeleportImage(int column, int row, const char* image);
    virtual void PlaySound(const char* name, int volume);

    // What the table reads.
    virtual bool QuestDone(int quest) const;
    virtual bool ConditionSet(int condition) const;
    virtual bool EverOwned(int object) const;

protected:
    // The tile of the current map (the main map when asked), or null, reported once.
    static c_Tile* tileFor(bool mainMap, int column, int row);
};

// Runs the steps of the dialog id.
void RunStoryScript(int dialog, c_StoryActions& actions);
