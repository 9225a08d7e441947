// The equipment chest: what it takes while the catalogue exists, and how it gives items back.
#include "SaveFixture.h"
#include "save/c_Chest.h"

using ChestTest = SaveTest;

// Each row starts from a new chest with two of id 40 in slot 4, five in slot 9 and one of id 41 in
// slot 3. Slot -1 means wherever the id lies, lowest slot first: taking 3 empties slot 4 and takes
// one more from slot 9, leaving 4. A named slot is never topped up from another, so asking slot 4
// for 3 leaves slot 9 at 5.
TEST_F(ChestTest, RemovalTakesFromTheGivenSlotOrFromTheLowestSlotsHoldingTheId) {
    struct Row {
        const char* what;
        int amount, slot;
        int slot4, slot9;  // amounts left, -1 when the slot is emptied
    };
    const Row rows[] = {
        {"over the slots", 3, -1, -1, 4},
        {"from one slot, never from another", 3, 4, -1, 5},
        {"exactly what a slot holds", 2, 4, -1, 5},
        {"part of a slot", 1, 4, 1, 5},
        {"more than all the slots hold", 20, -1, -1, -1},
        {"nothing", 0, -1, 2, 5},
        {"a negative amount adds nothing", -3, -1, 2, 5},
        {"from a slot that holds another id", 1, 3, 2, 5},
    };
    links.hud = true;
    for (const Row& r : rows) {
        c_Chest chest(1, 16);
        EXPECT_EQ(chest.GetItemAmountTotal(40), 0);
        chest.AddItem(40, 2, 4);
        chest.AddItem(40, 5, 9);
        chest.AddItem(41, 1, 3);
        // Read after the additions, so that the difference below belongs to the removal alone.
        const int redraws = links.itemRedraws;
        chest.RemoveItem(40, r.amount, r.slot);
        // An emptied slot must lose both halves: its id goes back to -1 and its amount to 0.
        EXPECT_EQ(chest.m_Items[4], r.slot4 == -1 ? -1 : 40) << r.what;
        EXPECT_EQ(chest.m_Amounts[4], r.slot4 == -1 ? 0 : r.slot4) << r.what;
        EXPECT_EQ(chest.m_Items[9], r.slot9 == -1 ? -1 : 40) << r.what;
        EXPECT_EQ(chest.m_Amounts[9], r.slot9 == -1 ? 0 : r.slot9) << r.what;
        EXPECT_EQ(chest.m_Items[3], 41) << r.what;
        // One redraw per call, even when the removal changes nothing.
        EXPECT_EQ(links.itemRedraws, redraws + 1) << r.what;
    }
    c_Chest chest(1, 16);
    chest.RemoveItem(-1, 1, -1);
    EXPECT_EQ(stats("removing_item_negatif", "0"), 1u);
}

TEST_F(ChestTest, IdsThatNameNoObjectAreIgnoredAndReportedWhileTheCatalogueExists) {
    links.game = true;
    // Id 40 is the sole catalogue entry here, so 41 is refused although it is a plausible id.
    links.object(40, 9);
    struct Row {
        int id;
        bool taken;
    };
    const Row rows[] = {{40, true}, {41, false}, {-5, false}, {-1, false}, {1000, false}, {65535, false}};
    for (const Row& r : rows) {
        c_Chest chest(1, 16);
        chest.AddItem(40, 1, 0);
        chest.AddItem(r.id, 3, 0);
        // An accepted item replaces what the slot held: adding three of id 40 over one gives 3,
        // not 4. A refused one leaves the earlier item and its amount as they were.
        EXPECT_EQ(chest.m_Items[0], r.taken ? r.id : 40) << r.id;
        EXPECT_EQ(chest.m_Amounts[0], r.taken ? 3 : 1) << r.id;
        // The ids differ from row to row, so reports from earlier rows do not add to this count.
        EXPECT_EQ(stats("WrongChestItem", std::to_string(r.id)), r.taken ? 0u : 1u) << r.id;
        // A slot outside the chest is left alone.
        chest.AddItem(40, 1, 16);
        chest.AddItem(40, 1, -1);
    }
}

TEST_F(ChestTest, TheSaveIsReadAsItIsAndTheCatalogueDropsWhatItLacks) {
    // No gameplay scene yet: the slots take what the save says, for its own check to judge.
    c_Chest chest(1, 16);
    chest.AddItem(40, 1, 0);
    chest.AddItem(77, 2, 1);
    chest.AddItem(1200, 1, 2);
    EXPECT_EQ(chest.m_Items[2], 1200);
    EXPECT_EQ(chest.RemoveUncatalogued(), 0);  // nothing to judge by

    // From here the catalogue exists, and the same chest is judged again: 77 and 1200 go, which
    // makes the returned count 2.
    links.game = true;
    links.object(40, 9);
    EXPECT_EQ(chest.RemoveUncatalogued(), 2);
    EXPECT_EQ(chest.m_Items[0], 40);
    EXPECT_EQ(chest.m_Items[1], -1);
    EXPECT_EQ(chest.m_Amounts[1], 0);
    EXPECT_EQ(chest.m_Items[2], -1);
    EXPECT_EQ(stats("WrongChestItem", "77"), 1u);
    EXPECT_EQ(stats("WrongChestItem", "1200"), 1u);
}
