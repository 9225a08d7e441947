// The ambient music the scene chooses for the map, the hour and the player's place, as the audio
// engine hears it.
#include "SceneFixture.h"

namespace scenetest {
namespace {

// Every row builds the scene anew and starts from "music_prev" before SetAmbient is called once,
// so a row is judged against known music and not against what the row before it left playing.
TEST_F(Scene, TheMusicFollowsTheMapTheHourAndTheZone) {
    struct Row {
        const char* what;
        const char* map;
        // Seconds since midnight. The rows press on both ends of the night: 79199 is 21:59:59 and
        // still day, 79200 is 22:00 and night, 14399 is 3:59:59 and still night.
        float time;
        int x, y;
        const char* plays;  // "name@volume", "none" (the music fades out) or "" (left as it is)
    } rows[] = {
        {"day, a zone at the map's volume", "mainmap", 40000, 5, 5, "music_1@60"},
        {"day, a zone of its own volume", "mainmap", 40000, 50, 5, "music_6@30"},
        {"day, outside every zone", "mainmap", 40000, 65, 5, ""},
        {"night outside", "mainmap", 80000, 5, 5, "music_2@50"},
        {"night just begun", "mainmap", 79200, 5, 5, "music_2@50"},
        {"just before the night", "mainmap", 79199, 5, 5, "music_1@60"},
        {"night's last second", "mainmap", 14399, 5, 5, "music_2@50"},
        {"day in a house", "house", 40000, 2, 2, "music_7@60"},
        {"night in a house without night music", "house", 3000, 2, 2, "music_7@60"},
        {"a room without music by day", "1_fortress_basement", 40000, 2, 2, "none"},
        {"a room without music at night", "1_fortress_basement", 3000, 2, 2, "none"},
    };
    for (const Row& r : rows) {
        user->SetMap(r.map);
        user->SetPos(r.x, r.y);
        build();
        freshSound("music_prev");
        // The "none" rows expect this id to become -1, so it must differ from -1 first; otherwise
        // they would pass without any music having been stopped.
        ASSERT_NE(g_Sound->m_InMusicId, -1) << r.what;
        // Cleared after freshSound so that starting "music_prev" is not counted among the plays
        // checked below.
        vx::Journal::get("audio").clear();
        game->m_TimeOfDay = r.time;
        game->SetAmbient();
        const std::string plays = r.plays;
        if (plays.empty()) {
            EXPECT_EQ(g_Sound->m_MusicName, "music_prev") << r.what;
            EXPECT_NE(g_Sound->m_InMusicId, -1) << r.what;
        } else if (plays == "none") {
            EXPECT_EQ(g_Sound->m_InMusicId, -1) << r.what;
        } else {
            // "music_1@60" splits at the '@' into the name "music_1" and the volume 60.
            const std::string name = plays.substr(0, plays.find('@'));
            const int volume = std::stoi(plays.substr(plays.find('@') + 1));
            EXPECT_EQ(played("snd/" + name + ".ogg"), 1) << r.what;
            EXPECT_EQ(g_Sound->m_MusicName, name) << r.what;
            EXPECT_EQ(g_Sound->m_MusicTarget, c_Sound::MusicTargetFor(volume)) << r.what;
        }
        // Both quiet outcomes must also start no sound: a "play " line would reveal a track that
        // the checks of the id and the name alone could miss.
        if (plays.empty() || plays == "none") {
            int anyPlay = 0;
            // With position 0, rfind can match only at the start of a line.
            for (const std::string& line : vx::Journal::get("audio").lines()) anyPlay += line.rfind("play ", 0) == 0;
            EXPECT_EQ(anyPlay, 0) << r.what;
        }
    }
}

// When the scene chooses nothing at all.
TEST_F(Scene, SomeStatesChooseNoMusic) {
    struct Row {
        const char* what;
        void (*set)(NotingScene&);
        const char* plays;
    } rows[] = {
        {"a map that plays none of its own", [](NotingScene& g) { g.m_CurrentMap->id = 143; }, ""},
        {"the scene not active", [](NotingScene& g) { g.c_Scene::SetActive(false); }, ""},
        {"the opening's timer before the opening ends",
         [](NotingScene& g) {
             g.m_IntroTimer = 3;
             g_UserData->IntroCompleted = false;
         },
         ""},
        {"the credits open",
         [](NotingScene&) {
             auto* credits = new c_Scene("credits");
             g_SceneManager->addChild(credits);
             credits->release();
         },
         ""},
        {"in the balloon", [](NotingScene&) { g_UserData->IsInBalloon = true; }, "music_8"},
    };
    for (const Row& r : rows) {
        user->SetMap("house");
        user->SetPos(2, 2);
        build();
        freshSound("music_prev");
        // Runs after build and freshSound, so the state changes on a finished scene and SetAmbient
        // is the call that has to notice it.
        r.set(*game);
        game->m_TimeOfDay = 40000;
        game->SetAmbient();
        EXPECT_EQ(g_Sound->m_MusicName, *r.plays ? r.plays : "music_prev") << r.what;
        if (*r.plays) {
            EXPECT_EQ(g_Sound->m_MusicTarget, c_Sound::MusicTargetFor(45)) << r.what;
        }
        // The user outlives the row, so the flags a row may have changed are put back here, or the
        // next row would start with them.
        user->IsInBalloon = false;
        user->IntroCompleted = true;
        if (c_Scene* credits = manager->Find("credits")) manager->removeChild(credits);
    }
}

}  // namespace
}  // namespace scenetest
