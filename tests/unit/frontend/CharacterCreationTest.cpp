// The character creation: the look arrows and their wrap, the sex (only the two characters), the
// turning preview, the random look, and what the acceptance leaves in the save file.
#include <cstdlib>

#include "FrontEndFixture.h"
#include "core/c_Sprite.h"
#include "screens/story/c_CharacterCreation.h"

namespace {

// Names the buttons the tests look up. image() uses the result of FindButton without a null check,
// so a button queried there has to be listed here. The += inside the expression moves y before it
// is written, which puts the first button at 20 and the next at 40.
std::string creationLayout() {
    std::string w = "<root><buttons>";
    int y = 0;
    for (const char* b : {"background", "menu_background", "HairType", "HairType2", "SkinColor", "ShirtColor", "PantsColor",
                          "HairColor", "ResultBody", "ResultBody2", "ResultHair", "ResultHair2", "ResultShirt",
                          "ResultShirt2", "ResultPants", "ResultPants2", "Woman_Check", "Male_Check"})
        w += "<button name=\"" + std::string(b) + "\" resource=\"button\" posx=\"100\" posy=\"" + std::to_string(y += 20) +
             "\" posxrelative=\"left\" posyrelative=\"top\"/>";
    return w + "</buttons><texts/></root>";
}

class Creation : public fe::Fixture {
protected:
    Creation() : fe::Fixture("charactercreation", creationLayout()) {}
    // Hides the base template to fix the screen type; the qualified name is needed to reach that
    // template from here.
    c_CharacterCreation* open() { return fe::Fixture::open<c_CharacterCreation>(); }
    std::string image(c_CharacterCreation* s, const char* button) { return s->FindButton(button)->m_ImageName; }
};

TEST_F(Creation, TheArrowsStepEachLookAndWrapAtBothEnds) {
    struct s_Case {
        const char* what;
        int type, start, delta, expected;
        // A pointer to member lets one loop set and read a different save field for each row.
        int c_UserData::*field;
    };
    // The rows fix the ranges: Body 0 to 4, Hair 0 to 7, HairColor 0 to 8, ShirtColor 0 to 4 and
    // PantsColor 0 to 5. A step past either end lands on the other, so skin 4 + 1 gives 0 and 0 -
    // 1 gives 4.
    const s_Case cases[] = {
        {"skin up", 0, 1, 1, 2, &c_UserData::Body},
        {"skin past the last", 0, 4, 1, 0, &c_UserData::Body},
        {"skin back from the first", 0, 0, -1, 4, &c_UserData::Body},
        {"hair past the last", 1, 7, 1, 0, &c_UserData::Hair},
        {"hair back from the first", 1, 0, -1, 7, &c_UserData::Hair},
        {"hair colour past the last", 2, 8, 1, 0, &c_UserData::HairColor},
        {"hair colour back from the first", 2, 0, -1, 8, &c_UserData::HairColor},
        {"shirt colour past the last", 4, 4, 1, 0, &c_UserData::ShirtColor},
        {"shirt colour back", 4, 2, -1, 1, &c_UserData::ShirtColor},
        {"trousers past the last", 6, 5, 1, 0, &c_UserData::PantsColor},
        {"trousers back from the first", 6, 0, -1, 5, &c_UserData::PantsColor},
    };
    c_CharacterCreation* s = open();
    ASSERT_NE(s, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The start value goes straight into the save because the screen steps the value held
        // there, so one open screen serves all the rows.
        g_UserData->*c.field = c.start;
        s->ChangeCaracteristic(c.type, c.delta);
        EXPECT_EQ(g_UserData->*c.field, c.expected);
    }
    // The swatches and the preview show the values.
    g_UserData->Body = 3;
    g_UserData->HairColor = 5;
    // One step on the skin takes Body from 3 to 4 and also redraws the other swatches, which is
    // why the hair colour written directly above shows up as 5.
    s->ChangeCaracteristic(0, 1);
    EXPECT_EQ(image(s, "SkinColor"), "skin_color_4");
    EXPECT_EQ(image(s, "HairColor"), "hair_color_5");
    EXPECT_EQ(image(s, "ResultBody"), "m_body_4_Arret_Devant");
}

TEST_F(Creation, TheSexIsOnlyEverAGirlOrABoy) {
    struct s_Case {
        int given, expected;
        const char* woman;
    };
    // A layout's stray step never becomes the sex: 0 would be "no character", others index nothing.
    const s_Case cases[] = {{1, 1, "radio_button_full"}, {2, 2, "radio_button_empty"}, {0, 2, "radio_button_empty"},
                            {3, 2, "radio_button_empty"}, {-1, 2, "radio_button_empty"}, {7, 2, "radio_button_empty"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        c_CharacterCreation* s = open();
        // A shirt other than 0 makes the restart visible: an accepted sex brings 3 down to 0,
        // while a refused one must leave the 3.
        g_UserData->Shirt = 3;
        s->ChangeCaracteristic(7, c.given);
        EXPECT_EQ(s->m_Sexe, c.expected);
        EXPECT_EQ(image(s, "Woman_Check"), c.woman);
        // Choosing a sex starts the shirt over; a refused value touches nothing.
        EXPECT_EQ(g_UserData->Shirt, c.given == 1 || c.given == 2 ? 0 : 3);
        s->Accept();
        settle();
        // A second save object is filled from the file, so the check covers what Accept wrote and
        // not just what g_UserData holds in memory.
        c_UserData back;
        back.Init();
        back.LoadUserData();
        EXPECT_EQ(back.Sexe, c.expected);
    }
}

TEST_F(Creation, OtherTypesChangeNoLook) {
    c_CharacterCreation* s = open();
    g_UserData->Body = 1, g_UserData->Hair = 2, g_UserData->HairColor = 3, g_UserData->ShirtColor = 1,
    g_UserData->PantsColor = 4, g_UserData->Shirt = 0, g_UserData->Pants = 0;
    // 3 and 5 are gaps between the look types, 8 lies just past the sex at 7, and -1 and 100 are
    // far outside. A step of 1 that got through to one of the seven fields would change its value.
    for (int type : {3, 5, 8, -1, 100}) s->ChangeCaracteristic(type, 1);
    EXPECT_EQ(g_UserData->Body, 1);
    EXPECT_EQ(g_UserData->Hair, 2);
    EXPECT_EQ(g_UserData->HairColor, 3);
    EXPECT_EQ(g_UserData->ShirtColor, 1);
    EXPECT_EQ(g_UserData->PantsColor, 4);
    EXPECT_EQ(g_UserData->Shirt, 0);
    EXPECT_EQ(g_UserData->Pants, 0);
}

TEST_F(Creation, ThePreviewTurnsBothWaysAndMirrorsTheRightViewForTheLeft) {
    c_CharacterCreation* s = open();
    // These values end up in the image names: body 2 gives m_body_2, and hair 5 with colour 1
    // gives m_hair_5_1, style before colour.
    g_UserData->Body = 2;
    g_UserData->Hair = 5;
    g_UserData->HairColor = 1;
    // Click 1 adds one to the facing and click 0 takes one away, modulo 4, with 0 back, 1 right, 2
    // front and 3 left. Starting from 2 the clicks give 3, 0, 3, 2, 1, 2, so the wrap is crossed
    // in both directions.
    struct s_Step {
        int click;
        int facing;
        const char* word;
        bool mirrored;
    };
    // From the front: right-hand turns go left, back, right, front; a left-hand turn from the back
    // shows the left view.
    const s_Step steps[] = {{1, 3, "Droit", true}, {1, 0, "Arriere", false}, {0, 3, "Droit", true},
                            {0, 2, "Devant", false}, {0, 1, "Droit", false}, {1, 2, "Devant", false}};
    for (const auto& st : steps) {
        SCOPED_TRACE(testing::Message() << "facing " << st.facing);
        s->MenuItemClick(st.click);
        EXPECT_EQ(s->m_Facing, st.facing);
        EXPECT_EQ(image(s, "ResultBody"), std::string("m_body_2_Arret_") + st.word);
        EXPECT_EQ(image(s, "ResultHair2"), std::string("m_hair_5_1_Arret_") + st.word);
        // The left view reuses the right-hand picture with a negative x scale. Body and shirt are
        // both checked because a layer left unmirrored would face the other way.
        EXPECT_EQ(s->FindButton("ResultBody")->getScaleX() < 0, st.mirrored);
        EXPECT_EQ(s->FindButton("ResultShirt2")->getScaleX() < 0, st.mirrored);
    }
    // The hair picker shows the front view whatever the preview's facing.
    EXPECT_EQ(image(s, "HairType"), "m_hair_5_1_Arret_Devant");
    // The last turn ended at the front, so changing the sex swaps the m_ prefix for f_ and keeps
    // body 2.
    s->ChangeCaracteristic(7, 1);
    EXPECT_EQ(image(s, "ResultBody"), "f_body_2_Arret_Devant");
}

TEST_F(Creation, TheRandomLookStaysInRangeAndKeepsTheSex) {
    c_CharacterCreation* s = open();
    s->ChangeCaracteristic(7, 1);
    // A fixed seed makes the std::rand sequence repeatable, so a failure can be run again. The
    // upper bounds below are exclusive and match the ranges the arrows wrap in.
    std::srand(7);
    for (int i = 0; i < 200; ++i) {
        s->Random();
        ASSERT_GE(g_UserData->Body, 0);
        ASSERT_LT(g_UserData->Body, 5);
        ASSERT_GE(g_UserData->Hair, 0);
        ASSERT_LT(g_UserData->Hair, 8);
        ASSERT_GE(g_UserData->HairColor, 0);
        ASSERT_LT(g_UserData->HairColor, 9);
        ASSERT_GE(g_UserData->ShirtColor, 0);
        ASSERT_LT(g_UserData->ShirtColor, 5);
        ASSERT_GE(g_UserData->PantsColor, 0);
        ASSERT_LT(g_UserData->PantsColor, 6);
        ASSERT_EQ(s->m_Sexe, 1);
    }
}

TEST_F(Creation, AcceptingSavesTheCharacterAndOpensThePreIntro) {
    c_CharacterCreation* s = open();
    s->ChangeCaracteristic(7, 1);
    s->ChangeCaracteristic(0, 1);
    s->ChangeCaracteristic(6, -1);
    // Taken before Accept, so the comparison with the file also shows that accepting does not
    // alter a look the player left alone.
    const int hairColour = g_UserData->HairColor;
    s->Accept();
    // No update runs after Accept, so the request for the next screen is still queued and can be
    // read from the manager.
    EXPECT_TRUE(m_manager->m_MenuRequested);
    EXPECT_EQ(m_manager->m_MenuName, "preintro");
    c_UserData back;
    back.Init();
    back.LoadUserData();
    EXPECT_EQ(back.Sexe, 1);
    // Compared with the live save and not with fixed numbers, since the steps above start from
    // whatever look the screen opened with.
    EXPECT_EQ(back.Body, g_UserData->Body);
    EXPECT_EQ(back.PantsColor, g_UserData->PantsColor);
    EXPECT_EQ(back.HairColor, hairColour);
    EXPECT_EQ(back.Shirt, 0);
}

}  // namespace
