// What each animation shows on the player's layers, its vehicle and its nodes.
#include <functional>

#include "PlayerFixture.h"
#include "render/ShaderProgram.h"

using PlayerSprite = PlayerTest;

// Every row starts from the same reset player and its own field, then applies its setup, so the
// rows don't lean on each other and can be reordered. The expected values cover what one
// SetAllImage call must agree on: the recorded name, the body and tool frames, the mirroring, the
// vehicle and whether the body nodes show.
TEST_F(PlayerSprite, EachAnimationShowsItsFramesOnTheLayersAndTheVehicle) {
    struct Row {
        const char* what;
        // Null when the reset state is already enough. Otherwise it runs after the resets and
        // before SetAllImage, and it gets the map so that it can place water or monsters.
        std::function<void(PlayerSprite&, c_Map&)> setup;
        const char* animation;
        const char* body;     // body frame
        const char* tool;     // tool frame, "" hidden
        // Pictures facing left are the Droit frames with a negative scale: "Marche_Gauche" gives
        // "m_body_0_Marche_Droit" with -1. The name alone can't tell left from right, so the sign
        // has to be checked with it.
        float sign;           // horizontal scale sign of the nodes
        const char* vehicle;  // "" hidden
        bool nodes;           // the body nodes shown
    };
    auto water = [](int block) {
        // The block value of tile (5,5) is the surface the vehicle is chosen by. The lambda takes
        // the player only to match the type of Row::setup, which lets water(4) serve as a whole
        // setup by itself.
        return [block](PlayerSprite&, c_Map& m) { m.TileAt(5, 5)->block = static_cast<signed char>(block); };
    };
    const Row rows[] = {
        {"left is right mirrored", nullptr, "Marche_Gauche", "m_body_0_Marche_Droit", "", -1, "", true},
        {"the girl's frames", [](PlayerSprite& t, c_Map&) { t.user->Sexe = 1; }, "Arret_Devant",
         "f_body_0_Arret_Devant", "", 1, "", true},
        {"the axe swings the body", nullptr, "Axe_Droit", "m_body_0_Attack_Droit", "m_axe_Droit", 1, "", true},
        {"the pickaxe to the left", nullptr, "Pickaxe_Gauche", "m_body_0_Attack_Droit", "m_pickaxe_Droit", -1, "", true},
        {"the shovel works the body", nullptr, "Shovel_Devant", "m_body_0_Work_Devant", "m_shovel_Devant", 1, "",
         true},
        {"no tool on the raft",
         [water](PlayerSprite& t, c_Map& m) {
             // Block 2 with 602 owned gives the raft. The swing moves into the vehicle's frame,
             // Axe_Droit becoming Attack_Droit_Raft, while the body stands in Arret_Droit and the
             // axe is hidden.
             water(2)(t, m);
             t.everOwn(602);
         },
         "Axe_Droit", "m_body_0_Arret_Droit", "", 1, "Attack_Droit_Raft", true},
        {"the canoe on raft water",
         [water](PlayerSprite& t, c_Map& m) {
             // With both 602 and 605 owned on block 2, the canoe is taken before the raft. The
             // walk goes to the vehicle's frame and the body stands still on it.
             water(2)(t, m);
             t.everOwn(602);
             t.everOwn(605);
         },
         "Marche_Devant", "m_body_0_Arret_Devant", "", 1, "Marche_Devant_Canoe", true},
        {"the ship hides the body on any water",
         [water](PlayerSprite& t, c_Map& m) {
             // 606 wins over 605 here. The body layer still gets its standing frame, but the nodes
             // that carry it are hidden, so a set frame doesn't mean a visible body. The vehicle's
             // name uses Droit too, with the sign making it face left.
             water(3)(t, m);
             t.everOwn(605);
             t.everOwn(606);
         },
         "Marche_Gauche", "m_body_0_Arret_Droit", "", -1, "Marche_Droit_Ship", false},
        {"water no owned vehicle fits", water(4), "Arret_Devant", "m_body_0_Arret_Devant", "", 1, "", true},
        {"a name without an underscore in a boat stays as it is",
         [water](PlayerSprite& t, c_Map& m) {
             // "Sleep" has no direction part to split off, so the body keeps the name instead of
             // falling back to a standing frame, and the vehicle adds its suffix to the whole
             // name.
             water(2)(t, m);
             t.everOwn(602);
         },
         "Sleep", "m_body_0_Sleep", "", 1, "Sleep_Raft", true},
        {"the balloon", [](PlayerSprite& t, c_Map&) { t.user->IsInBalloon = true; }, "Marche_Droit",
         "m_body_0_Arret_Droit", "", 1, "Marche_Droit_Balloon", false},
        {"a name without an underscore in the balloon", [](PlayerSprite& t, c_Map&) { t.user->IsInBalloon = true; },
         "Sleep", "m_body_0_Sleep", "", 1, "Sleep_Balloon", false},
        {"the bow of a first kind", nullptr, "Bow_Droit", "m_body_0_Bow_Droit", "m_weapon_809_Bow_Droit", 1, "", true},
        {"the better bow once ever owned, none left", [](PlayerSprite& t, c_Map&) { t.everOwn(810, 0); }, "Bow_Droit",
         "m_body_0_Bow_Droit", "m_weapon_810_Bow_Droit", 1, "", true},
        {"the weapon at a monster faced",
         [](PlayerSprite& t, c_Map& m) {
             // The weapon shows when the tile in front holds a monster that isn't a chicken.
             // Direction 1 faces right, so the player's tile (5,5) looks at (6,5), where the
             // monster is put.
             t.addMonsterType(3, false);
             t.monsterOn(&m, 6, 5, t.spawnOf(1, 3));
             t.wear(0, 800);
             t.player->m_Direction = 1;
         },
         "Attack_Droit", "m_body_0_Attack_Droit", "m_weapon_800_Attack_Droit", 1, "", true},
        {"no weapon at a chicken",
         [](PlayerSprite& t, c_Map& m) {
             // The same scene as the row before but for the chicken flag, so the hidden weapon can
             // only come from the kind of monster. The body still plays the attack.
             t.addMonsterType(4, false)->chicken = true;
             t.monsterOn(&m, 6, 5, t.spawnOf(2, 4));
             t.wear(0, 800);
             t.player->m_Direction = 1;
         },
         "Attack_Droit", "m_body_0_Attack_Droit", "", 1, "", true},
        {"an attack facing off the map",
         [](PlayerSprite& t, c_Map&) {
             t.wear(0, 800);
             // From x = 0, direction 3 looks at x = -1, which has no tile. The attack must still
             // play, mirrored and without a weapon.
             t.at(0, 5);
             t.player->m_Direction = 3;
         },
         "Attack_Gauche", "m_body_0_Attack_Droit", "", -1, "", true},
    };
    for (const Row& r : rows) {
        user->Sexe = 2;
        user->IsInBalloon = false;
        // -1 stands for never owned, which is not the same as 0. With 810 at 0 the better bow is
        // shown although none is left; with 810 at -1 the bow row gets 809.
        for (int id : {602, 605, 606, 810}) everOwn(id, -1);
        user->Equipment->Empty();
        player->m_Direction = 2;
        c_Map* m = field();
        // Setup has to come after the resets, which would otherwise undo the ownership, equipment
        // and direction it gives.
        if (r.setup) r.setup(*this, *m);
        ASSERT_TRUE(player->SetAllImage(r.animation, false)) << r.what;
        EXPECT_EQ(player->m_CurrentAnimation, r.animation) << r.what;
        EXPECT_EQ(player->LayerImage(c_Player::kBody), r.body) << r.what;
        EXPECT_EQ(player->LayerTop(c_Player::kBody)->m_ImageName, r.body) << r.what;
        EXPECT_EQ(player->LayerImage(c_Player::kTool), r.tool) << r.what;
        EXPECT_EQ(player->LayerTop(c_Player::kTool)->isVisible(), *r.tool != 0) << r.what;
        // Only the sign is compared, so the size of the scale may change without breaking the
        // test. Both nodes are checked because a body with one half mirrored would come apart.
        EXPECT_EQ(player->m_BackNode->getScaleX() > 0 ? 1.0f : -1.0f, r.sign) << r.what;
        EXPECT_EQ(player->m_FrontNode->getScaleX() > 0 ? 1.0f : -1.0f, r.sign) << r.what;
        EXPECT_EQ(player->m_Vehicle->isVisible(), *r.vehicle != 0) << r.what;
        if (*r.vehicle) {
            // The name counts only while the vehicle is shown; the test leaves open which frame a
            // hidden one keeps.
            EXPECT_EQ(player->m_Vehicle->m_ImageName, r.vehicle) << r.what;
        }
        EXPECT_EQ(player->m_BackNode->isVisible(), r.nodes) << r.what;
        EXPECT_EQ(player->m_FrontNode->isVisible(), r.nodes) << r.what;
    }
}

TEST_F(PlayerSprite, WornPiecesShowOnTheirLayersAndSomeHelmsHideTheHair) {
    field();
    struct Row {
        // The slot says where the piece is worn and the layer where it is drawn, and the two are
        // not numbered alike. The rows cover slots 1 to 8; slot 0 holds the weapon in the table
        // above.
        int slot, id;
        int layer;
        const char* frame;  // of that layer, "" hidden
        // Whether the hair shows depends on the helm's id, not on wearing a helm: 842, 844, 847
        // and 569 hide it, 843 and 848 leave it.
        bool hair;
    };
    const Row rows[] = {
        {1, 38, c_Player::kArmor, "m_armor_38_Arret_Devant", true},
        {3, 40, c_Player::kArmplate, "m_armplate_40_Arret_Devant", true},
        {4, 41, c_Player::kBracers, "m_bracers_41_Arret_Devant", true},
        {5, 42, c_Player::kBelt, "m_belt_42_Arret_Devant", true},
        {6, 43, c_Player::kGreaves, "m_greaves_43_Arret_Devant", true},
        {7, 44, c_Player::kGloves, "m_gloves_44_Arret_Devant", true},
        {8, 45, c_Player::kBoots, "m_boots_45_Arret_Devant", true},
        {2, 843, c_Player::kHelm, "m_helm_843_Arret_Devant", true},
        {2, 842, c_Player::kHelm, "m_helm_842_Arret_Devant", false},
        {2, 844, c_Player::kHelm, "m_helm_844_Arret_Devant", false},
        {2, 847, c_Player::kHelm, "m_helm_847_Arret_Devant", false},
        {2, 848, c_Player::kHelm, "m_helm_848_Arret_Devant", true},
        {2, 569, c_Player::kHelm, "m_helm_569_Arret_Devant", false},
    };
    for (const Row& r : rows) {
        // Taking everything off and redrawing first proves that the frame comes from this row's
        // piece. It also checks that the layer is cleared and hidden again once nothing is worn
        // there.
        user->Equipment->Empty();
        ASSERT_TRUE(player->SetAllImage("Arret_Devant", false));
        EXPECT_EQ(player->LayerImage(r.layer), "") << r.frame;
        EXPECT_FALSE(player->LayerBottom(r.layer)->isVisible()) << r.frame;
        wear(r.slot, r.id);
        ASSERT_TRUE(player->SetAllImage("Arret_Devant", false));
        EXPECT_EQ(player->LayerImage(r.layer), r.frame);
        EXPECT_EQ(player->LayerBottom(r.layer)->m_ImageName, r.frame);
        EXPECT_TRUE(player->LayerBottom(r.layer)->isVisible()) << r.frame;
        // The row for 848 follows one that hides the hair, so this also catches hair that stays
        // hidden after the helm is changed.
        EXPECT_EQ(player->LayerTop(c_Player::kHair)->isVisible(), r.hair) << r.frame;
    }
    // The look comes from the character's choices.
    user->Equipment->Empty();
    // A zero is a real choice and not "nothing": Pants 0 with PantsColor 2 must give
    // "m_pants_0_2", kind first and colour second.
    user->Pants = 0, user->PantsColor = 2, user->Shirt = 0, user->ShirtColor = 4, user->Hair = 3, user->HairColor = 5;
    user->Body = 1;
    player->SetAllImage("Marche_Arriere", false);
    EXPECT_EQ(player->LayerImage(c_Player::kBody), "m_body_1_Marche_Arriere");
    EXPECT_EQ(player->LayerImage(c_Player::kPants), "m_pants_0_2_Marche_Arriere");
    EXPECT_EQ(player->LayerImage(c_Player::kShirt), "m_shirt_0_4_Marche_Arriere");
    EXPECT_EQ(player->LayerImage(c_Player::kHair), "m_hair_3_5_Marche_Arriere");
}

TEST_F(PlayerSprite, AnAttackHoldsItsPictureWhileMostOfItsCoolDownRemains) {
    field();
    ASSERT_TRUE(player->SetAllImage("Attack_Droit", false));
    // The hold depends on this timer together with the attack being the current picture. At 0.3 a
    // change to standing is refused and the recorded name stays; at 0.15, further down, it is let
    // through, so the timer need not reach zero.
    player->m_ToolTimer = 0.3f;
    EXPECT_FALSE(player->SetAllImage("Arret_Droit", false));
    EXPECT_EQ(player->m_CurrentAnimation, "Attack_Droit");
    // A find is shown at once.
    EXPECT_TRUE(player->SetAllImage("Obtient_Devant", false));
    // Accepted with the timer still at 0.3, because by now the picture shown is the find and not
    // an attack.
    EXPECT_TRUE(player->SetAllImage("Attack_Devant", false));
    player->m_ToolTimer = 0.15f;
    EXPECT_TRUE(player->SetAllImage("Arret_Devant", false));
    // The attack plays once, quickly; standing loops slower.
    player->m_ToolTimer = 0;
    player->SetAllImage("Attack_Devant", false);
    EXPECT_FALSE(player->LayerTop(c_Player::kBody)->m_AnimLoop);
    EXPECT_FLOAT_EQ(player->LayerTop(c_Player::kBody)->m_AnimDuration, 0.4f);
    player->SetAllImage("Arret_Devant", false);
    EXPECT_TRUE(player->LayerTop(c_Player::kBody)->m_AnimLoop);
    EXPECT_FLOAT_EQ(player->LayerTop(c_Player::kBody)->m_AnimDuration, 0.6f);
}

TEST_F(PlayerSprite, SameAnimationTellsWhetherTheSurfaceOrTheFishingChanged) {
    c_Map* m = field();
    // Owning 602 is what makes block 2 matter: the same name then calls for a raft picture.
    everOwn(602);
    player->SetAllImage("Arret_Devant", false);
    EXPECT_TRUE(player->SameAnimation("Arret_Devant"));
    m->TileAt(5, 5)->block = 2;
    EXPECT_FALSE(player->SameAnimation("Arret_Devant"));
    // Showing the animation again records the new surface, so the same question is answered with
    // true from here on.
    player->SetAllImage("Arret_Devant", false);
    EXPECT_TRUE(player->SameAnimation("Arret_Devant"));
    // Starting to fish changes the picture although neither the name nor the tile did.
    player->m_FishingTimer = 2;
    EXPECT_FALSE(player->SameAnimation("Arret_Devant"));
    // A name is kept to 99 characters.
    const std::string longName(150, 'x');
    player->SetAllImage(longName.c_str(), false);
    EXPECT_EQ(player->m_CurrentAnimation, longName.substr(0, 99));
}

TEST_F(PlayerSprite, FishingShowsThePoleAndTheBiteHidesTheFishInTheFloat) {
    field();
    addObject(70, "fish_trout");
    // Both hang from the map's root layer in the game.
    vx::RefPtr<c_Sprite> root(c_Sprite::create());
    // The nodes need a parent before at() places them, since the float's resting point is later
    // compared with the back node's position.
    root->addChild(player->m_BackNode);
    root->addChild(player->m_FishingFloat);
    at(5, 5);
    player->m_FishingTimer = 3;
    player->SetAllImage("Arret_Devant", false);
    EXPECT_TRUE(player->m_FishingPole->isVisible());
    EXPECT_EQ(player->m_FishingPole->m_ImageName, "Arret_Devant_Fishing");
    EXPECT_FLOAT_EQ(player->m_FishingPole->getGlobalZOrder(), 0.5f);
    EXPECT_FALSE(player->m_FishingFloat->isVisible());
    player->m_FishBite = true;
    player->m_FishId = 70;
    player->SetAllImage("Arret_Devant", false);
    EXPECT_TRUE(player->m_FishingFloat->isVisible());
    EXPECT_EQ(player->m_FishingFloat->m_ImageName, "fish_trout");
    // The float is visible with the fish's picture but cut to a height of 0, so nothing of the
    // fish is seen yet.
    EXPECT_EQ(player->m_FishingFloat->getTextureRect().size.height, 0);
    const int S = 64;
    // The multiplication must come first, as 42 / 96 alone is 0 in integers. With S = 64 the
    // offsets are 2688 / 96 = 28 to the left and 9280 / 96 = 96 up.
    EXPECT_EQ(player->m_FloatRestX, static_cast<int>(player->m_BackNode->getPositionX()) - S * 42 / 96);
    EXPECT_EQ(player->m_FloatRestY, static_cast<int>(player->m_BackNode->getPositionY()) + S * 145 / 96);
    // Walking before the bite ends the cast.
    player->m_FishBite = false;
    player->SetAllImage("Marche_Devant", false);
    EXPECT_EQ(player->m_FishingTimer, 0);
    EXPECT_FALSE(player->m_FishingPole->isVisible());
    // The player's nodes are taken off before the local root is released at the end of the test,
    // and without cleanup, so they go back as they were.
    player->m_BackNode->removeFromParentAndCleanup(false);
    player->m_FishingFloat->removeFromParentAndCleanup(false);
}

TEST_F(PlayerSprite, AMissingFrameIsReportedOncePerName) {
    field();
    c_Sprite::ResetReports();
    player->SetAllImage("Marche_Devant", false);
    const size_t first = c_Sprite::MissingImageReports();
    EXPECT_GT(first, 0u);
    for (int i = 0; i < 5; ++i) {
        player->SetAllImage("Arret_Devant", false);
        player->SetAllImage("Marche_Devant", false);
    }
    player->SetAllImage("Arret_Devant", false);
    const size_t both = c_Sprite::MissingImageReports();
    // Both animations have been shown by now and their missing names reported, so five more
    // showings must leave the count alone. Without this, a missing picture would fill the log on
    // every redraw.
    for (int i = 0; i < 5; ++i) player->SetAllImage("Arret_Devant", false);
    EXPECT_EQ(c_Sprite::MissingImageReports(), both);
}

TEST_F(PlayerSprite, RebuildingTheFlashProgramsLetsTheOldOnesGo) {
    // An ofstream doesn't create directories, so the folder has to exist first. The stream below
    // is a temporary, closed at the end of its statement, so the source is complete on disk before
    // ResetShader reads it.
    std::filesystem::create_directories(m_dir + "/tolm_res");
    std::ofstream(m_dir + "/tolm_res/flash.fsh")
        << "precision mediump float;\nvarying vec2 v_texCoord;\nuniform sampler2D u_texture;\n"
           "void main() { gl_FragColor = texture2D(u_texture, v_texCoord); }\n";
    player->ResetShader();
    vx::ShaderProgram* first = player->m_FlashProgram;
    ASSERT_NE(first, nullptr);
    // This extra reference keeps the first program alive through the rebuild. Without it the count
    // could not be read afterwards, and a new program might land at the same address and look like
    // the old one.
    first->retain();
    const uint32_t held = first->getReferenceCount();
    player->ResetShader();
    EXPECT_NE(player->m_FlashProgram, first);
    // Exactly one reference has to go, the player's own. An unchanged count would mean that each
    // rebuild leaks a program.
    EXPECT_EQ(first->getReferenceCount(), held - 1);
    first->release();
}
