// The state of the checked-in golden save (tests/data/save/golden/save.db): every header field off
// its new-game value, equipment, pins with characters the XML must escape, and world-state records
// of every kind with values at their edges. make_golden_save writes it once; GoldenSaveTest reads
// the file and compares with values written out by hand, never with this function.
//
// The state passes every load repair unchanged, so the file reads back exactly as it was written.
#pragma once

#include "save/c_UserData.h"

inline void FillGoldenState(c_UserData& u) {
    u.CurrentMap = "0_house1";
    u.CurrentOutsideMap = "mainmap";
    u.RespawnPositionX = 44;
    u.RespawnPositionY = 55;
    u.RespawnMap = "mainmap";
    u.NetorkPlayerID = 0xFEDCBA9876543210ull;
    u.AccountID = "0123456789abcdef0123456789abcdef";
    u.MiniMapPins = {{10, 12, 3, "camp & \"fire\" <here>"}, {170, 2, 5, "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 \xE4\xB8\xAD\xEF\xBC\x81"},
                     {0, 0, 0, ""}};
    u.CompletedDay = 41;
    u.BestTimeNormal = 123456;
    u.BestTimeChallenge = 234567;
    u.BestTimeNormalHardcore = 345678;
    u.BestTimeChallengeHardcore = 456789;
    u.BestPercentNormalHardcore = 512;
    u.BestPercentChallengeHardcore = 733;
    u.NbdiamondUsed = 17;
    u.PotionUsed = 23;
    u.Death = 5;
    u.ScoreSent = true;
    u.OutsideMapPosX = 101;
    u.OutsideMapPosY = 99;
    u.PlayerPosX = 7;
    u.PlayerPosY = 9;
    u.OutsideMapSizeX = 180;
    u.OutsideMapSizeY = 179;
    u.OutsideMapID = 12;
    u.Time = 54321;
    u.Hp = 250;
    u.MaxHP = 300;
    u.CurrentItem = 40;
    u.CurrentArrow = 811;
    u.CurrentSpell = 7;
    u.Sexe = 2;
    u.Body = 3;
    u.PantsColor = 5;
    u.ShirtColor = 2;
    u.Hair = 7;
    u.HairColor = 8;
    u.Coin = 98765;
    u.TempCoin = 321;
    u.ZoomLevel = 1;
    u.ExtraDamage = 12;
    u.ExtraDefense = 34;
    u.CompletionExtraDamDef = 15;
    u.CompletionExtraSpeed = 6;
    u.CurrentDay = 42;
    u.FirstLaunch = 8;
    u.Diamonds = 77;
    u.UniqueUser = 31999;
    u.Language = 2;
    u.RateState = 3;
    u.FoodItem = 61;
    u.Level = 17;
    u.Exp = 4321;
    u.MP = 40;
    u.MaxMP = 64;
    u.GameNumber = 4;
    u.CandleTimeLeft = 12.345679;
    u.AttackTimeLeft = 1.5;
    u.DefenseTimeLeft = 2.25;
    u.RunTimeLeft = 0.125;
    u.LightTimeLeft = 99.75;
    u.ClairvoyanceTimeLeft = 3;
    u.LeftButtonPosition = 0.3125;
    u.RightButtonPosition = 0.6875;
    u.TotalMonsterKilled = 10001;
    u.TotalItemCrafted = 7501;
    u.KilledOneShot = true;
    u.GotMaxHP = true;
    u.SoundOn = false;
    u.FaceBookLiked = true;
    u.OnSecondLevel = true;
    u.FishingFly = true;
    u.ChallengeLevel = 1;
    u.MusicOn = false;
    u.Use360Movement = false;
    u.IntroCompleted = true;
    u.MinimapTutorialIcon = true;
    u.IsInBalloon = true;
    u.Hardcore = true;
    u.HasTeleportedOnce = true;
    u.GameCompletedOnce = true;
    u.GameIsComplete = true;
    u.FirstManaPotionDrank = true;
    u.DidShowHandForBalloon = true;
    u.LastBackup = 4102444800;  // past 2^31: a 32-bit time would not hold it

    u.Equipment->Coin = 7;
    const int items[][3] = {{0, 20, 1}, {1, 120, 1}, {9, 300, 1}, {12, 505, 1}, {15, 509, 2}};
    for (const auto& i : items) {
        u.Equipment->m_Items[static_cast<size_t>(i[0])] = i[1];
        u.Equipment->m_Amounts[static_cast<size_t>(i[0])] = i[2];
    }

    BigData& b = u.m_BigData;
    b.m_SpawnObjects[17] = {12, 34, 1, 0xAB, 123456789};
    b.m_SpawnObjects[5999] = {179, 178, 0, 0, BigData::kSpawnNever};
    b.m_SpawnMonsters[0] = {1, 2, 1, 0, -1};
    b.m_SpawnMonsters[4990] = {25, 34, 1, 0, 600};  // where the load puts them every time
    b.m_SpawnMonsters[4991] = {23, 33, 0, 0, 0};
    b.m_MonsterKilled[3] = 65535;
    b.m_MonsterKilled[149] = 258;
    b.m_NbCreated[20] = -2;
    b.m_NbCreated[999] = 32767;
    b.m_NbGathered[42] = static_cast<int16_t>(40000);
    const int owned[][2] = {{2, 12}, {20, 1}, {40, 9}, {61, 4}, {120, 1}, {300, 1}, {505, 1}, {509, 2}, {811, 30}};
    for (const auto& o : owned) b.m_NbInventory[o[0]] = static_cast<int16_t>(o[1]);
    b.m_SavedInventory[7] = 3;
    b.m_SavedEquipment[15] = 509;
    b.m_RecipeLearned[199] = 1;
    b.m_TutorialSeen[0] = 1;
    b.m_Conditions[2] = 1;
    b.m_Conditions[999] = 1;
    b.m_QuestCompleted[500] = 1;
    b.m_Reserved1[0] = 0x11;
    b.m_Reserved2[999] = 0x22;
    b.m_Reserved3[500] = 0x33;
    b.m_HelpCompleted[249] = 1;
    b.m_DiscoveredMaps[1][0] = 1;
    b.m_DiscoveredMaps[169][2024] = 1;
    b.m_DiscoveredMainMap[0] = 1;
    b.m_DiscoveredMainMap[8099] = 1;
    b.m_SpellKnown[7] = 1;
    b.m_SpellKnown[19] = 1;
    b.m_SeedSlots[0] = {60, 35, 612, 3, 0xCD};
    b.m_SeedSlots[49] = {100, 100, 999, 5, 0};
    b.m_SavedRecipeLearned[0] = 1;
    b.m_SavedRecipeLearned[199] = 1;
}
