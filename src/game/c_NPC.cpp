/*
 * Keeps a character's quest ids and shop entries in the order they are added, duplicates included.
 */
#include "game/c_NPC.h"

c_NPC::c_NPC(int id) : id(id) {}
void c_NPC::Init(const char*, const char*, const char*, int, int, int) {}
void c_NPC::Init(const char*, const char*, int, const char*, const char*, int, int, int) {}
void c_NPC::AddQuest(int quest) { m_Quests.push_back(quest); }
void c_NPC::AddShop(int item, int cost, int kind) {
    m_Shop.push_back({item, cost});
    // One kind holds for the whole list, so the latest call decides it.
    m_ShopKind = kind;
}
const char* c_NPC::GetResource() const { return Resource.c_str(); }
int c_NPC::GetQuest() const { return -1; }
int c_NPC::GetCurrentQuest() const { return 0; }
bool c_NPC::HasOptionalNotCompleted() const { return false; }
bool c_NPC::IsShopEmpty() const { return true; }
