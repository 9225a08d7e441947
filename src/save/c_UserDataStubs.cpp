// Bodies still to come.
#include "save/c_UserData.h"

// Gives the player state's methods short bodies that stand on their own: setters write straight to
// their fields, some with a clamp or a null check, and the others ignore their arguments and
// return a fixed result or do nothing. No body calls another method of the class, so setting a
// value here neither saves nor redraws anything.
void c_UserData::SetFirstLaunch(int value) { FirstLaunch = value; }
void c_UserData::SetZoomLevel(int value) { ZoomLevel = value; }
void c_UserData::SetNetworkPlayerID(uint64_t value) { NetorkPlayerID = value; }
// A null pointer is stored as an empty string, since building a std::string from null is
// undefined.
void c_UserData::SetUniqueAccountID(const char* value) { AccountID = value ? value : ""; }
// MP follows the new maximum if alsoMP is set; otherwise it keeps its value.
void c_UserData::SetMaxMP(int value, bool alsoMP) {
    MaxMP = value;
    if (alsoMP) MP = value;
}
void c_UserData::SetChallengeLevel(int value) { ChallengeLevel = value; }
void c_UserData::SetSexe(int value) { Sexe = value; }
void c_UserData::SetPos(int x, int y) {
    PlayerPosX = x;
    PlayerPosY = y;
}
void c_UserData::SetMap(const char* name) { CurrentMap = name ? name : ""; }
// Clamped to 0..MaxMP, so MaxMP has to be set first. With MaxMP at 50, 70 becomes 50 and -5
// becomes 0.
void c_UserData::SetMP(int value) { MP = value < 0 ? 0 : (value > MaxMP ? MaxMP : value); }
// Limited from above by MaxHP; values below zero are stored as they come.
void c_UserData::SetHp(int value) { Hp = value < MaxHP ? value : MaxHP; }
int c_UserData::GetNbInventory(int) const { return 0; }
void c_UserData::RemoveInventory(int) {}
void c_UserData::ResetInventory(int) {}
int c_UserData::GetNbCreated(int) const { return 0; }
int c_UserData::GetNbGathered(int) const { return 0; }
void c_UserData::AddInventory(int, int, bool) {}
void c_UserData::SetCondition(int, bool) {}
void c_UserData::RemoveCondition(int, bool) {}
bool c_UserData::HasCondition(int) const { return false; }
void c_UserData::SetSpellKnown(int) {}
bool c_UserData::KnowOneSpell() const { return false; }
void c_UserData::SetClairvoyanceTimeLeft(float seconds, bool) { ClairvoyanceTimeLeft = seconds; }
void c_UserData::AddMiniMapPin(int, int, int, const char*) {}
void c_UserData::DestroyMiniMapPin(int, int) {}
bool c_UserData::HasTreasureMap() const { return false; }
bool c_UserData::HasAnAmulet() const { return false; }
void c_UserData::Cleanup() {}
// Answers null, so a caller has to test the pointer before using it.
uint8_t* c_UserData::DiscoveredCell(int, int, int) { return nullptr; }
char* c_UserData::GenerateXML(int& length) const {
    length = 0;
    // The braces zero the single byte, which makes this an empty C string. The caller owns it and
    // must free it with delete[].
    return new char[1]{};
}
bool c_UserData::ParseXML(const char*, int) { return false; }
void c_UserData::SaveUserData() {}
void c_UserData::LoadUserData() {}
bool c_UserData::ValidUserData(const c_UserData*) const { return true; }
void c_UserData::RepairLoadedState() {}
void c_UserData::Reset(int, bool) {}
// Takes ownership of both arguments even though it reports failure, so the caller must not use or
// free them afterwards. The text needs delete[] and the block plain delete; null is harmless to
// both.
bool c_UserData::Reset(char* xml, BigData* block) {
    delete[] xml;
    delete block;
    return false;
}
void c_UserData::ReloadGame() {}
bool c_UserData::SaveToCloud() { return false; }
void c_UserData::CloudSaveFinished(bool) {}
int c_UserData::GetExpRequiredForNextLevel() const { return 0; }
void c_UserData::SetExp(int exp) { Exp = exp; }
int c_UserData::GetSpellMPCost(int) const { return 0; }
int c_UserData::GetProgress() const { return 0; }
int c_UserData::GetDamage(bool, bool) const { return 0; }
int c_UserData::GetSpellDamage(int) const { return 0; }
int c_UserData::GetDamageReduction(bool, bool) const { return 0; }
int c_UserData::GetSpeedIncrease() const { return 0; }
int c_UserData::GetAttackSpeedIncrease() const { return 0; }
int c_UserData::GetAmuletDamageBonus() const { return 0; }
int c_UserData::GetAmuletDefenseBonus() const { return 0; }
int c_UserData::GetAmuletCritBonus() const { return 0; }
int c_UserData::GetAmuletRunBonus() const { return 0; }
int c_UserData::GetAmuletCritDamBonus() const { return 0; }
int c_UserData::GetAmuletAttackSpeedBonus() const { return 0; }
int c_UserData::GetAmuletInvisibilityeBonus() const { return 0; }
int c_UserData::GetAmuletHealBonus() const { return 0; }
int c_UserData::GetAmuletManaBonus() const { return 0; }
// Values above 1200 are cut to 1200: 1500 gives 1200, 1000 stays.
void c_UserData::SetMaxHP(int hp) { MaxHP = hp > 1200 ? 1200 : hp; }
void c_UserData::AddMonsterKilled(int) {}
void c_UserData::AddCreation(int, int) {}
void c_UserData::SetKilledOneShot() { KilledOneShot = true; }
void c_UserData::SetNbDeath(int deaths) { Death = deaths; }
void c_UserData::CheckForAchievement() {}
void c_UserData::CheckIfAllAchievement() {}
void c_UserData::SendStat(const char*, int, int) {}
void c_UserData::SendStat(const char*, const char*, int) {}
void c_UserData::SetMaxHPNoSave(int) {}
void c_UserData::RedrawNPCs() {}
