// Sound and music: the registry, the music curve and cross-fade, the fall ambience, one-shot
// sounds and their release, and what the device's memory does to music paths.
#include "UiFixture.h"

#include "audio/AudioEngine.h"
#include "platform/java/DesktopJavaBridge.h"

namespace uitest {
namespace {

const char* const kTick = VANTOR_TEST_DATA_DIR "/audio/tick.wav";
const char* const kTickOgg = VANTOR_TEST_DATA_DIR "/audio/tick.ogg";

class SoundTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The engine is shared by the whole process. Ending it and then clearing the journal drops
        // what an earlier test left playing or logged, before Init starts afresh.
        vx::AudioEngine::end();
        vx::Journal::get("audio").clear();
        g_Resources = new c_Resources();
        g_Sound = new c_Sound();
        g_Sound->Init();
        // Each track its own file: releasing one track's file stops whatever plays that file.
        for (const char* m : {"music_a", "music_b", "music_c"}) {
            std::filesystem::copy_file(kTickOgg, Path(std::string(m) + ".ogg"));
            g_Resources->LoadResource(m, Path(std::string(m) + ".ogg").c_str(), true);
        }
        // The last argument says whether the file is released after use: false preloads it and
        // keeps it cached, true lets it go later.
        g_Resources->LoadResource("click", kTick, false);
        g_Resources->LoadResource("once", kTick, true);
        g_Resources->LoadResource("Fall", kTick, true);
    }
    void TearDown() override {
        // UseRam installs its bridge for the whole process, so it is removed here to keep the
        // pretended memory size from reaching later tests.
        vx::JavaBridge::setCurrent(nullptr);
        UiFixture::TearDown();
    }
    // The engine's volume runs from 0 to 1, while c_Sound keeps its targets in whole percent.
    static float Volume(int id) { return vx::AudioEngine::getVolume(id); }
    static void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) g_Sound->update(dt);
    }
    static void UseRam(int mb) {
        vx::DeviceProfile p;
        p.totalRamMb = mb;
        vx::JavaBridge::setCurrent(std::make_unique<vx::DesktopJavaBridge>(p));
    }
};

// The curve lifts low settings: 10 becomes 35 and 50 becomes 85. It is flat at 100 from 70 up, and
// 0 stays silent. 45 gives 80, halfway between its neighbours 75 and 85.
TEST_F(SoundTest, MusicCurve) {
    const std::pair<int, int> cases[] = {{0, 0},   {10, 35}, {20, 51},  {30, 64},  {40, 75},
                                         {45, 80}, {50, 85}, {60, 94},  {70, 100}, {100, 100}};
    for (auto [v, t] : cases) EXPECT_EQ(c_Sound::MusicTargetFor(v), t) << v;
}

// The incoming track climbs in a straight line for 3.5 s, so after 1 s a target of 85 gives 1 /
// 3.5 * 0.85, about 0.243. The outgoing one falls to silence within the first 1.5 s.
TEST_F(SoundTest, CrossFadeRisesOverTheWholeFadeAndFallsInItsFirstPart) {
    g_Sound->SetAmbient("music_a", 50);
    const int a = g_Sound->m_InMusicId;
    ASSERT_NE(a, -1);
    EXPECT_EQ(Volume(a), 0);
    EXPECT_EQ(g_Sound->m_MusicTarget, 85);
    for (int elapsed = 1; elapsed <= 3; ++elapsed) {
        g_Sound->update(0.5f);
        g_Sound->update(0.5f);
        EXPECT_NEAR(Volume(a), static_cast<float>(elapsed) / 3.5f * 0.85f, 0.005f) << elapsed;
    }
    g_Sound->update(0.5f);  // 3.5 s: done
    EXPECT_EQ(g_Sound->m_FadeTime, 0);
    // When a fade ends, the track moves from the incoming slot to the outgoing one. A settled
    // track is therefore found in m_OutMusicId, ready for the next request to fade it out.
    EXPECT_EQ(g_Sound->m_OutMusicId, a);
    EXPECT_EQ(g_Sound->m_InMusicId, -1);
    EXPECT_NEAR(Volume(a), 0.85f, 0.005f);

    // To the next track: the old one is silent after 1.5 s, stopped and released at the end.
    g_Sound->SetAmbient("music_b", 100);
    const int b = g_Sound->m_InMusicId;
    EXPECT_EQ(g_Sound->m_OutMusicStart, 85);
    EXPECT_EQ(g_Sound->m_PrevMusicName, "music_a");
    g_Sound->update(0.5f);
    // The old track has 1.0 of its 1.5 s left: 0.667 * 0.85 is about 0.567. The new one has a
    // target of 100, so it stands at 0.5 / 3.5, about 0.143.
    EXPECT_NEAR(Volume(a), 1.0f / 1.5f * 0.85f, 0.005f);
    EXPECT_NEAR(Volume(b), 0.5f / 3.5f, 0.005f);
    g_Sound->update(1.0f);
    EXPECT_NEAR(Volume(a), 0, 0.005f);
    vx::Journal::get("audio").clear();
    g_Sound->update(2.0f);
    // The engine reports Error for an id it no longer plays, which is how these tests recognise a
    // stopped sound.
    EXPECT_EQ(vx::AudioEngine::getState(a), vx::AudioState::Error);
    EXPECT_TRUE(vx::Journal::get("audio").contains("uncache"));
    EXPECT_EQ(g_Sound->m_OutMusicId, b);
    EXPECT_NEAR(Volume(b), 1.0f, 0.005f);
}

TEST_F(SoundTest, ANewTrackDuringAFadeStopsTheOldestAtOnce) {
    g_Sound->SetAmbient("music_a", 70);
    Frames(1, 3.5f);
    const int a = g_Sound->m_OutMusicId;
    g_Sound->SetAmbient("music_b", 70);
    const int b = g_Sound->m_InMusicId;
    g_Sound->update(1.0f);
    const float bLevel = Volume(b);
    EXPECT_NEAR(bLevel, 1.0f / 3.5f, 0.005f);
    g_Sound->SetAmbient("music_c", 70);
    // There are two slots, so a third track forces out the one already fading. The half-risen
    // track then takes the outgoing slot.
    EXPECT_EQ(vx::AudioEngine::getState(a), vx::AudioState::Error);  // stopped at once
    EXPECT_EQ(g_Sound->m_OutMusicId, b);                             // fades out from where it was
    // The level is cut to whole percent: 1 / 3.5 is about 0.286, so the fade-out starts from 28.
    EXPECT_EQ(g_Sound->m_OutMusicStart, static_cast<int>(bLevel * 100));
    EXPECT_FLOAT_EQ(g_Sound->m_FadeTime, 3.5f);
    EXPECT_NE(g_Sound->m_InMusicId, -1);
}

TEST_F(SoundTest, RequestsThatStartNothing) {
    g_Sound->SetAmbient("music_a", 50);
    const int a = g_Sound->m_InMusicId;
    g_Sound->SetAmbient("music_a", 50);  // the same name
    EXPECT_EQ(g_Sound->m_InMusicId, a);
    g_Sound->SetAmbient("no_such_music", 50);  // unknown: ignored
    EXPECT_EQ(g_Sound->m_InMusicId, a);
    Frames(1, 4.0f);

    // A null name fades out and keeps the name: asking for it again does nothing until StopMusic.
    g_Sound->SetAmbient(nullptr, 0);
    EXPECT_EQ(g_Sound->m_InMusicId, -1);
    EXPECT_EQ(g_Sound->m_MusicName, "music_a");
    Frames(1, 4.0f);
    EXPECT_EQ(vx::AudioEngine::getState(a), vx::AudioState::Error);
    g_Sound->SetAmbient("music_a", 50);
    EXPECT_EQ(g_Sound->m_InMusicId, -1);
    // StopMusic forgets the name, so the next request for the same track counts as a new one.
    g_Sound->StopMusic();
    g_Sound->SetAmbient("music_a", 50);
    EXPECT_NE(g_Sound->m_InMusicId, -1);

    // Music off: the current track fades out and nothing starts.
    Frames(1, 4.0f);
    MakeUserData();
    g_UserData->MusicOn = false;
    // The 4 s step above finished the fade, so the audible track now sits in the outgoing slot.
    const int playing = g_Sound->m_OutMusicId;
    g_Sound->SetAmbient("music_b", 50);
    EXPECT_EQ(g_Sound->m_InMusicId, -1);
    Frames(1, 4.0f);
    EXPECT_EQ(vx::AudioEngine::getState(playing), vx::AudioState::Error);

    // While paused nothing new plays.
    g_UserData->MusicOn = true;
    g_Sound->Pause();
    g_Sound->SetAmbient("music_c", 50);
    EXPECT_EQ(g_Sound->m_InMusicId, -1);
    EXPECT_EQ(g_Sound->playSound("click", 100), -1);
    g_Sound->Resume();
    EXPECT_NE(g_Sound->playSound("click", 100), -1);
}

TEST_F(SoundTest, OneShotSounds) {
    const int cached = g_Sound->playSound("click", 100);
    EXPECT_NE(cached, -1);
    // A sound that stays cached needs no later release, so it is not queued.
    EXPECT_TRUE(g_Sound->m_PendingSounds.empty());

    const int once = g_Sound->playSound("once", 40);
    ASSERT_NE(once, -1);
    ASSERT_EQ(g_Sound->m_PendingSounds.size(), 1u);
    EXPECT_EQ(g_Sound->m_PendingSounds.front().id, once);
    // The entry keeps the path because the release works by file, not by play id.
    EXPECT_EQ(g_Sound->m_PendingSounds.front().path, kTick);
    vx::Journal::get("audio").clear();
    // This is 900 frames of 1/60 s. The release needs more than 15 s, so the entry goes on frame
    // 901.
    Frames(15 * 60);  // exactly 15 s: not yet
    EXPECT_EQ(g_Sound->m_PendingSounds.size(), 1u);
    Frames(1);
    EXPECT_TRUE(g_Sound->m_PendingSounds.empty());
    EXPECT_TRUE(vx::Journal::get("audio").contains("uncache " + std::string(kTick)));

    EXPECT_EQ(g_Sound->playSound(nullptr, 100), -1);
    EXPECT_EQ(g_Sound->playSound("missing_sound", 100), -1);
    EXPECT_EQ(g_Sound->playSound("missing_sound", 100), -1);  // a walk plays it at every step
    EXPECT_EQ(StatCount("NoSoundName missing_sound"), 1u);
    MakeUserData();
    g_UserData->SoundOn = false;
    EXPECT_EQ(g_Sound->playSound("click", 100), -1);
}

TEST_F(SoundTest, FallAmbienceStepsOnePercentAFrame) {
    g_Sound->SetFall(60, "Fall");
    const int id = g_Sound->m_FallId;
    ASSERT_NE(id, -1);
    Frames(1);
    EXPECT_NEAR(Volume(id), 0.01f, 1e-4);
    Frames(59);
    EXPECT_NEAR(Volume(id), 0.60f, 1e-4);
    g_Sound->SetFall(80, "Fall");  // same sound: only the target moves
    EXPECT_EQ(g_Sound->m_FallId, id);
    EXPECT_EQ(g_Sound->m_FallTarget, 80);
    Frames(20);
    // A target of 0 fades the loop instead of cutting it. From 80, 79 frames leave one percent and
    // the loop still exists; the 80th reaches 0, stops it and sets the id back to -1.
    g_Sound->SetFall(0, "Fall");
    Frames(79);
    EXPECT_EQ(g_Sound->m_FallId, id);
    Frames(1);
    EXPECT_EQ(g_Sound->m_FallId, -1);
    EXPECT_EQ(vx::AudioEngine::getState(id), vx::AudioState::Error);
    g_Sound->SetFall(0, "Fall");  // nothing playing: nothing happens
    EXPECT_EQ(g_Sound->m_FallId, -1);
}

TEST_F(SoundTest, FallAmbienceChangesOnlyToAKnownSound) {
    // Both names use the same file, and releasing a file stops whatever plays it, so the test also
    // checks that the new loop survives the removal of the old one.
    g_Resources->LoadResource("Fall_cave", kTick, true);
    g_Sound->SetFall(60, "Fall");
    const int id = g_Sound->m_FallId;
    ASSERT_NE(id, -1);
    Frames(60);
    g_Sound->SetFall(30, "no_such_sound");  // ignored: the loop plays on unchanged
    EXPECT_EQ(g_Sound->m_FallId, id);
    EXPECT_TRUE(g_Sound->IsPlaying(id));
    EXPECT_EQ(g_Sound->m_FallName, "Fall");
    EXPECT_EQ(g_Sound->m_FallTarget, 60);
    g_Sound->SetFall(30, "Fall_cave");  // another sound replaces it
    EXPECT_EQ(vx::AudioEngine::getState(id), vx::AudioState::Error);
    EXPECT_NE(g_Sound->m_FallId, -1);
    EXPECT_TRUE(g_Sound->IsPlaying(g_Sound->m_FallId));
    EXPECT_EQ(g_Sound->m_FallName, "Fall_cave");
    EXPECT_EQ(g_Sound->m_FallTarget, 30);
}

// Unlike SetFall and SetAmbient, SetBeep takes its full volume at once and starts a new play even
// for the same name. The earlier play has to be stopped, or two loops would overlap.
TEST_F(SoundTest, BeepLoopsUntilReplacedOrStopped) {
    g_Resources->LoadResource("beep", kTick, true);
    g_Sound->SetBeep("beep", 40);
    const int first = g_Sound->m_BeepId;
    ASSERT_NE(first, -1);
    EXPECT_NEAR(Volume(first), 0.4f, 1e-4);
    g_Sound->SetBeep("beep", 40);
    EXPECT_EQ(vx::AudioEngine::getState(first), vx::AudioState::Error);
    g_Sound->StopMusic();  // the beep is left playing
    EXPECT_TRUE(g_Sound->IsPlaying(g_Sound->m_BeepId));
    g_Sound->SetBeep(nullptr, 0);
    EXPECT_EQ(g_Sound->m_BeepId, -1);
}

TEST_F(SoundTest, ResourcesByFullNameAndMonoMusicOnSmallDevices) {
    // The first registration of a name wins.
    c_Resource* first = g_Resources->LoadResource("sound_walk", "a.wav", true);
    EXPECT_EQ(g_Resources->LoadResource("sound_walk", "b.wav", false), first);
    EXPECT_EQ(first->m_Path, "a.wav");
    // Names that share a prefix are distinct sounds.
    c_Resource* m1 = g_Resources->LoadResource("music_1", "m1.ogg", true);
    c_Resource* m10 = g_Resources->LoadResource("music_10", "m10.ogg", true);
    EXPECT_NE(m1, m10);
    // The lookup must compare whole names; a prefix match could hand back music_1 here.
    EXPECT_EQ(g_Resources->FindResourceByName("music_10"), m10);
    EXPECT_EQ(g_Resources->FindResourceByName(nullptr), nullptr);

    // Below 3300 MB, music gets "_mono" put in front of the extension: 3299 turns snd/m.ogg into
    // snd/m_mono.ogg, while 3300 leaves the path alone. sound_walk2 is not music and keeps its
    // path, and "abc" has no extension to insert before.
    struct Case {
        int ram;
        const char* name;
        const char* path;
        const char* played;
    } cases[] = {{3000, "music_3", "x.ogg", "x_mono.ogg"}, {3299, "music_3", "snd/m.ogg", "snd/m_mono.ogg"},
                 {3300, "music_3", "x.ogg", "x.ogg"},      {3000, "sound_walk2", "x.ogg", "x.ogg"},
                 {3000, "music_3", "abc", "abc"}};
    for (const Case& c : cases) {
        UseRam(c.ram);
        // The path is chosen in the constructor, so the bridge with the row's memory size must be
        // in place first.
        c_Resource r(c.name, c.path, true);
        EXPECT_EQ(r.m_Path, c.played) << c.ram << " " << c.path;
    }
}

TEST_F(SoundTest, KeptCachedResourcesArePreloaded) {
    vx::Journal::get("audio").clear();
    c_Resource kept("sound_x", kTick, false);
    EXPECT_TRUE(kept.m_KeepCached);
    EXPECT_TRUE(vx::Journal::get("audio").contains("preload"));
    kept.Uncache();
    EXPECT_FALSE(kept.m_KeepCached);
    EXPECT_TRUE(vx::Journal::get("audio").contains("uncache"));

    // Music of the late chapters stays cached once its unlocking object has ever been owned.
    MakeUserData();
    // Built before the inventory is filled, this one shows the default for the same name.
    c_Resource before("music_8", kTickOgg, true);
    EXPECT_FALSE(before.m_KeepCached);
    g_UserData->m_BigData.m_NbInventory[607] = 0;
    g_UserData->m_BigData.m_NbInventory[606] = 3;
    EXPECT_TRUE(c_Resource("music_8", kTickOgg, true).m_KeepCached);
    EXPECT_TRUE(c_Resource("music_12", kTickOgg, true).m_KeepCached);
    // The inventory is the same as for the two above, so here the track's name decides.
    EXPECT_FALSE(c_Resource("music_6", kTickOgg, true).m_KeepCached);
    // A resource already built can still be marked as kept afterwards.
    before.SetMustBeCached();
    EXPECT_TRUE(before.m_KeepCached);
}

// A name counts as existing if there is a frame for the plain name, or for the name followed by
// _001, _bottom_001 or _bottom. "f_rock" fails although "rock" exists, and "tor" fails because
// part of a name is not enough.
TEST_F(SoundTest, ImageProbes) {
    AddFrame("rock.png", 4, 4);
    AddFrame("torch_001.png", 4, 4, 10, 0);
    AddFrame("f_hair_bottom_001.png", 4, 4, 20, 0);
    AddFrame("door_bottom.png", 4, 4, 30, 0);
    for (const char* yes : {"rock", "torch", "f_hair", "door"}) EXPECT_TRUE(c_Resources::IsImageExist(yes)) << yes;
    for (const char* no : {"f_rock", "nothing", "tor"}) EXPECT_FALSE(c_Resources::IsImageExist(no)) << no;
}

}  // namespace
}  // namespace uitest
