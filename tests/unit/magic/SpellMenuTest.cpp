// The spell menu, the attack-spell choice, the arrow choice and the spell help: what a tap costs and
// sets, what is refused and why, what a drag or a covering popup keeps from happening.
#include "MagicFixture.h"
#include "screens/magic/c_MenuArrow.h"
#include "screens/magic/c_MenuSpell.h"
#include "screens/magic/c_MenuSpellSelect.h"
#include "screens/magic/c_SpellHelp.h"
#include "core/ui/c_ActionRouter.h"
#include "core/ui/c_InterfaceTouch.h"

using namespace magictest;

namespace {

// Teaches the player spells 0 to 10 and caps the mana at 60, leaving each test to set its own MP,
// map and conditions. A test opens a screen by its layout name and calls its click handler
// directly with a spell or object id. It then reads the result from three places: the user's
// fields, the explanation text, and the list of calls the scene manager recorded. Tests that need
// an unlearned spell clear its flag before opening the screen.
class SpellMenu : public Magic {
protected:
    void SetUp() override {
        Magic::SetUp();
        for (int s = 0; s <= 10; ++s) know(s);
        user->MaxMP = 60;
    }
};

}  // namespace

TEST_F(SpellMenu, EachPositionShowsTheCostOfItsSpellAndTheManaLeft) {
    user->MP = 35;
    auto m = open<c_MenuSpell>("menuspell");
    ASSERT_TRUE(m);
    // Position p shows spell S(p): the menu pairs pictures with spells, not ids with positions.
    const char* costs[] = {"8", "6", "5", "12", "8", "13", "8", "18", "20", "14", "18"};
    for (int p = 0; p <= 10; ++p) {
        c_InterfaceLabel* l = m->FindLabel(("MP" + std::to_string(p)).c_str());
        ASSERT_NE(l, nullptr) << p;
        EXPECT_EQ(l->getString(), costs[p]) << "position " << p;
    }
    EXPECT_EQ(m->FindLabel("MPRemaining")->getString(), "35/60");
}

TEST_F(SpellMenu, ATapCastsATimedSpellOrChoosesAnAttackSpellAsTheManaAllows) {
    // The cost of a timed spell is the difference between mp and mpAfter: spell 1 goes from 20 to
    // 7, so it costs 13. The rows with one mana too few, such as 17 for spell 5, pin the exact
    // limit.
    const struct {
        int spell, mp;
        double runningBefore;  // the spell's timer before the tap
        int mpAfter;
        double timerAfter;  // of the tapped spell (the selection for attack spells)
        // Timed spells expect -1 because the loop resets the selection before each tap, so casting
        // one must leave the choice alone.
        int currentSpell;
        const char* message;  // key, or "" for none
        bool pops;
    } rows[] = {
        {0, 8, 0, 0, 300, -1, "", true},           // the exact cost leaves 0
        {0, 7, 0, 7, 0, -1, "code_66", false},     // one short: nothing spent
        {0, 60, 120, 52, 300, -1, "", true},       // a running timer starts over, times do not add
        {1, 20, 0, 7, 300, -1, "", true},
        {5, 17, 0, 17, 0, -1, "code_66", false},
        {5, 18, 0, 0, 300, -1, "", true},
        {3, 12, 0, 0, 300, -1, "", true},
        {10, 25, 0, 5, 180, -1, "", true},
        {10, 19, 0, 19, 0, -1, "code_66", false},
        {7, 0, 0, 0, 0, 7, "", true},              // an attack spell is chosen whatever the MP
        {2, 5, 0, 5, 0, 2, "", true},
        {8, 60, 0, 60, 0, 8, "", true},            // choosing spends nothing
        {9, 0, 0, 0, 0, 9, "", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE("spell " + std::to_string(r.spell) + " at " + std::to_string(r.mp) + " MP");
        // The rows share one user, so mana, selection and all five timers are put back first.
        // Otherwise the 300 left by one cast would be taken for the result of the next.
        user->MP = r.mp;
        user->CurrentSpell = -1;
        double* timers[] = {&user->RunTimeLeft, &user->AttackTimeLeft, &user->LightTimeLeft,
                            &user->DefenseTimeLeft, &user->ClairvoyanceTimeLeft};
        for (double* t : timers) *t = 0;
        // Attack spells 2, 7, 8 and 9 have no timer. The null pointer makes the loop skip the
        // timer steps for them.
        double* timer = r.spell == 0 ? &user->RunTimeLeft
                        : r.spell == 1 ? &user->AttackTimeLeft
                        : r.spell == 3 ? &user->LightTimeLeft
                        : r.spell == 5 ? &user->DefenseTimeLeft
                        : r.spell == 10 ? &user->ClairvoyanceTimeLeft
                                        : nullptr;
        // Has to come after the reset above, which would wipe the running time. The 120 given to
        // spell 0 must end as 300, not 420.
        if (timer) *timer = r.runningBefore;
        auto m = open<c_MenuSpell>("menuspell");
        // Clears the explanation just before the tap, so a text found afterwards can only come
        // from this row.
        hud->SetExplanation("", -1, -1, false, false);
        m->MenuItemClick(r.spell);
        EXPECT_EQ(user->MP, r.mpAfter);
        if (timer) {
            EXPECT_DOUBLE_EQ(*timer, r.timerAfter);
        }
        EXPECT_EQ(user->CurrentSpell, r.currentSpell);
        // An empty string in the table is compared as no message at all, instead of being looked
        // up as a key.
        EXPECT_EQ(message(), *r.message ? said(r.message) : "");
        EXPECT_EQ(asked("pop 1"), r.pops);
        // Spell 3 also asks for the candle overlay, but only when the cast goes through. The other
        // spells must not ask for it.
        EXPECT_EQ(asked("candle overlay"), r.spell == 3 && r.pops);
    }
}

TEST_F(SpellMenu, SpellsNotLearnedAreGreyedAndRefused) {
    // Both flags are cleared before the menu opens, since the pictures and labels are checked
    // without any tap in between.
    user->m_BigData.m_SpellKnown[0] = 0;
    user->m_BigData.m_SpellKnown[7] = 0;
    user->MP = 60;
    auto m = open<c_MenuSpell>("menuspell");
    // Run sits at position 0, fireball at position 9.
    EXPECT_EQ(m->FindButton("spell0")->m_ImageName, "spell_run_greyed");
    EXPECT_FALSE(m->FindButton("MP_Symbol0")->isVisible());
    EXPECT_FALSE(m->FindLabel("MP0")->isVisible());
    EXPECT_EQ(m->FindButton("spell9")->m_ImageName, "spell_fireball_greyed");
    // Shock is still learned and keeps its plain picture, which shows that the greying goes spell
    // by spell.
    EXPECT_EQ(m->FindButton("spell1")->m_ImageName, "spell_shock");
    // Clicks take the spell id, not the position: 7 below is the fireball drawn at position 9. The
    // full 60 MP rules out a refusal for lack of mana.
    m->MenuItemClick(0);
    EXPECT_EQ(message(), said("Spell Not Learned"));
    EXPECT_EQ(user->MP, 60);
    user->CurrentSpell = -1;
    m->MenuItemClick(7);
    EXPECT_EQ(user->CurrentSpell, -1);
    EXPECT_FALSE(asked("pop 1"));

    // The attack-spell screen has its own positions: the fireball is at 6 here and at 9 in the
    // full menu.
    auto select = open<c_MenuSpellSelect>("menuspellselect");
    EXPECT_EQ(select->FindButton("spell6")->m_ImageName, "spell_fireball_greyed");
    // Removes the refusal left by the first menu, without which the check for silence below would
    // fail.
    hud->SetExplanation("", -1, -1, false, false);
    select->MenuItemClick(7);
    EXPECT_EQ(user->CurrentSpell, -1);
    EXPECT_EQ(message(), "");  // silence in the choice of the attack spell
}

TEST_F(SpellMenu, TheAttackSpellChoiceIsSavedWhateverTheMana) {
    user->MP = 0;
    auto select = open<c_MenuSpellSelect>("menuspellselect");
    EXPECT_EQ(select->FindLabel("MP4")->getString(), "6");
    EXPECT_EQ(select->FindLabel("MP5")->getString(), "8");
    EXPECT_EQ(select->FindLabel("MP6")->getString(), "14");
    EXPECT_EQ(select->FindLabel("MP7")->getString(), "18");
    select->MenuItemClick(9);
    EXPECT_EQ(user->CurrentSpell, 9);
    EXPECT_TRUE(asked("pop 1"));
    // Loads the save into a second object, so the choice is read back from storage and not from
    // memory. The global points at that object only during the load and is restored at once,
    // because reread is destroyed when the test body ends.
    c_UserData reread;
    reread.Init();
    g_UserData = &reread;
    reread.LoadUserData();
    g_UserData = user.get();
    EXPECT_EQ(reread.CurrentSpell, 9);
}

TEST_F(SpellMenu, TheExitSpellWorksInCavesAndHousesAsksOnceThenTravels) {
    user->MP = 60;
    const struct {
        int mapType, mapId;
        std::vector<int> conditions;
        const char* message;
    } refused[] = {
        {c_Map::kOutside, 0, {}, "code_59"},
        {c_Map::kOutsideNoMap, 3, {}, "code_59"},
        {c_Map::kCave, 67, {619}, "code_34"},
        {c_Map::kInside, 12, {223}, "code_34"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE("map type " + std::to_string(r.mapType));
        onMap(r.mapType, r.mapId);
        // A condition set for one row is cleared at its end, so each refusal comes from that row's
        // own map and conditions.
        for (int c : r.conditions) user->m_BigData.m_Conditions[c] = 1;
        auto m = open<c_MenuSpell>("menuspell");
        m->MenuItemClick(4);
        EXPECT_EQ(message(), said(r.message));
        EXPECT_TRUE(manager->calls.empty());
        for (int c : r.conditions) user->m_BigData.m_Conditions[c] = 0;
    }
    // Story conditions that have run their course hold no one.
    user->m_BigData.m_Conditions[619] = 1;
    // Condition 619 alone held the player in cave 67 in the table above. With 621 set as well, the
    // same tap is let through.
    user->m_BigData.m_Conditions[621] = 1;
    onMap(c_Map::kCave, 67);
    auto m = open<c_MenuSpell>("menuspell");
    m->MenuItemClick(4);
    // The flag is set when the confirmation is asked for, not when the player travels. That is why
    // the second tap teleports although nothing was confirmed.
    EXPECT_TRUE(user->HasTeleportedOnce);
    EXPECT_EQ(manager->calls, std::vector<std::string>{"push popupconfirmteleport 0 0"});
    // Cancelled or not, the next exit goes at once, paid by the teleport itself.
    manager->calls.clear();
    m->MenuItemClick(4);
    EXPECT_EQ(manager->calls, (std::vector<std::string>{"teleport 0 0", "pop 1"}));
    EXPECT_EQ(user->MP, 60);
    // During a transit or a cut-scene: nothing at all.
    manager->calls.clear();
    game->m_InTransit = true;
    m->MenuItemClick(4);
    EXPECT_TRUE(manager->calls.empty());
}

TEST_F(SpellMenu, TheTeleportSpellOpensTheMapAnywhereButInACave) {
    // 8 MP is exactly enough, so the refusal in the cave can only come from the map type.
    user->MP = 8;
    onMap(c_Map::kCave);
    auto m = open<c_MenuSpell>("menuspell");
    m->MenuItemClick(6);
    EXPECT_EQ(message(), said("code_59"));
    // The same menu stays open while mana and map change, so both are judged at the tap and not
    // when the screen opens.
    user->MP = 7;
    onMap(c_Map::kOutside, 0);
    m->MenuItemClick(6);
    EXPECT_EQ(message(), said("code_66"));  // its MP is tested before the map opens
    EXPECT_TRUE(manager->calls.empty());
    user->MP = 8;
    m->MenuItemClick(6);
    EXPECT_EQ(manager->calls, std::vector<std::string>{"push popupteleport 0 0"});
    EXPECT_EQ(user->MP, 8);  // the map pays when it teleports
}

TEST_F(SpellMenu, ATapThatEndsADragNeitherCastsNorChooses) {
    user->MP = 60;
    own(375, 4);
    user->CurrentSpell = -1;
    user->CurrentArrow = -1;
    auto spells = open<c_MenuSpell>("menuspell");
    auto select = open<c_MenuSpellSelect>("menuspellselect");
    auto arrows = open<c_MenuArrow>("menuarrow");
    drag(true);
    // One timed spell and one attack spell, so that casting and choosing are both shown to be held
    // back. The mana would allow either.
    spells->MenuItemClick(0);
    spells->MenuItemClick(7);
    select->MenuItemClick(2);
    arrows->MenuItemClick(375);
    EXPECT_EQ(user->MP, 60);
    EXPECT_DOUBLE_EQ(user->RunTimeLeft, 0);
    EXPECT_EQ(user->CurrentSpell, -1);
    EXPECT_EQ(user->CurrentArrow, -1);
    EXPECT_TRUE(manager->calls.empty());
    // The same arrow tap now works, which proves that the drag was the only thing stopping it.
    drag(false);
    arrows->MenuItemClick(375);
    EXPECT_EQ(user->CurrentArrow, 375);
}

TEST_F(SpellMenu, ArrowRowsFollowWhatWasEverOwned) {
    object(375, 19).Damage = 4;
    object(377, 19).Damage = 9;
    object(378, 19).Damage = 15;
    own(375, 12);
    // A count of 0 is not the same as never owned: 377 keeps its row with number and damage, while
    // 378, which gets no own() call, is greyed.
    own(377, 0);  // owned once, used up
    const struct {
        int current;
        bool marks[3];
    } selections[] = {{-1, {false, false, false}}, {375, {true, false, false}}, {377, {false, true, false}},
                      {378, {false, false, true}}};
    // The mark follows CurrentArrow alone. Even 378, never owned, is marked when it is the current
    // one.
    for (const auto& s : selections) {
        user->CurrentArrow = s.current;
        auto m = open<c_MenuArrow>("menuarrow");
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(m->FindButton(("Arrow" + std::to_string(row) + "Selected").c_str())->isVisible(), s.marks[row])
                << "current " << s.current << " row " << row;
    }
    user->CurrentArrow = 375;
    auto m = open<c_MenuArrow>("menuarrow");
    EXPECT_EQ(m->FindLabel("NbLeft0")->getString(), "12");
    EXPECT_EQ(m->FindLabel("Damage0")->getString(), "4");
    EXPECT_EQ(m->FindLabel("NbLeft1")->getString(), "0");
    EXPECT_EQ(m->FindLabel("Damage1")->getString(), "9");
    EXPECT_EQ(m->FindButton("Arrow2")->m_ImageName, "arrow_3_greyed");
    EXPECT_FALSE(m->FindLabel("Damage2")->isVisible());
    EXPECT_FALSE(m->FindButton("epee2")->isVisible());

    m->MenuItemClick(378);  // never owned: cannot be tapped
    EXPECT_TRUE(manager->calls.empty());
    m->MenuItemClick(377);  // used up
    EXPECT_EQ(message(), said("code_61"));
    EXPECT_EQ(user->CurrentArrow, 375);
    // Tapping the arrow already in use still counts as a choice: it gives the message and closes
    // the menu.
    m->MenuItemClick(375);
    EXPECT_EQ(message(), said("code_24"));
    EXPECT_TRUE(asked("pop 1"));
}

TEST_F(SpellMenu, TheHelpListStopsAtItsTopAndSpringsBackToItsBottomStop) {
    auto help = open<c_SpellHelp>("popupspellhelp");
    ASSERT_TRUE(help);
    c_Sprite* first = help->FindButton("spell0");
    const float top = first->getPositionY();
    // The steps build on each other, so their order matters. The bottom stop is -600. From -150 a
    // movement of -500 is let through to -650, but a further -5 gives -600 and not -655, and -30
    // from -600 stays put. Lastly, -570 plus 600 would be 30 and is held at 0.
    const struct {
        int movement, offset;
    } steps[] = {
        {40, 0},       // pulled down at the top: stays
        {-250, -250},  // follows the finger up
        {100, -150},
        {-500, -650},  // a fling may pass the bottom stop for one frame
        {-5, -600},    // the next movement, either way, brings it back
        {-30, -600},
        {30, -570},
        {600, 0},      // never above the top
    };
    for (const auto& s : steps) {
        help->InitiateScroll(s.movement);
        EXPECT_EQ(help->m_ScrollOffset, s.offset) << "after " << s.movement;
        // The pictures must move with the offset, one point for one, from where the layout first
        // put them.
        EXPECT_FLOAT_EQ(first->getPositionY(), top + static_cast<float>(s.offset)) << "after " << s.movement;
    }
}

TEST_F(SpellMenu, TheHelpListStaysPutUnderAPopup) {
    user->m_BigData.m_SpellKnown[4] = 0;
    auto help = open<c_SpellHelp>("popupspellhelp");
    EXPECT_EQ(help->FindLabel("spellhelp4")->getString(), said("Spell Not Learned"));
    EXPECT_EQ(help->FindButton("spell4")->m_ImageName, "spell_exit_greyed");
    input->m_DeltaY[0] = -50;
    help->update(1.0f / 60);
    EXPECT_EQ(help->m_ScrollOffset, -50);
    // The input still holds -50, so an active list would move on to -100. Staying at -50 shows
    // that an inactive screen ignores the drag.
    help->SetActive(false);  // a popup opened over it
    help->update(1.0f / 60);
    EXPECT_EQ(help->m_ScrollOffset, -50);
}

TEST_F(SpellMenu, TheFirstExitsConfirmationTravelsUnlessATransitOrCutSceneRuns) {
    auto popup = open<c_MenuSpell>("menuspell");
    vx::RefPtr<c_InterfaceTouch> yes(
        c_InterfaceTouch::create("button_0", "Teleport", 0, 0, "", "", popup.get(), "ui_button", 1, true, false));
    s_TouchContext tap;
    tap.button = yes.get();
    tap.screen = popup.get();
    EXPECT_EQ(c_ActionRouter::RunRelease("Teleport", tap), e_Release::Consumed);
    EXPECT_EQ(manager->calls, (std::vector<std::string>{"teleport 0 0", "pop 1"}));
    // Emptied here so that the last check counts exactly one teleport and one pop: the two refused
    // releases must add nothing, and the final one adds the pair.
    manager->calls.clear();
    game->m_InTransit = true;
    EXPECT_EQ(c_ActionRouter::RunRelease("Teleport", tap), e_Release::NotTaken);
    // Transit is switched off again, leaving the cinema bar as the only reason for the next
    // refusal.
    game->m_InTransit = false;
    game->m_CinemaBarTop = c_Sprite::create("cinema", 0, false);
    // Holds a reference while the game points at the sprite. It is balanced by the release below,
    // after which the pointer is cleared so that the game keeps no dangling one.
    game->m_CinemaBarTop->retain();
    EXPECT_EQ(c_ActionRouter::RunRelease("Teleport", tap), e_Release::NotTaken);
    // The bar still exists but is hidden, and the release is taken again: a cut-scene is
    // recognised by the bar being visible, not by its being there.
    game->m_CinemaBarTop->setVisible(false);
    EXPECT_EQ(c_ActionRouter::RunRelease("Teleport", tap), e_Release::Consumed);
    game->m_CinemaBarTop->release();
    game->m_CinemaBarTop = nullptr;
    EXPECT_EQ(manager->calls, (std::vector<std::string>{"teleport 0 0", "pop 1"}));
}
