#include "game/c_Quest.h"

int c_Quest::ConditionCode(const char*) { return -1; }
c_Quest::c_Quest(int id) : id(id) {
    for (int i = 0; i < kConditions; ++i) {
        m_ConditionTypes[i] = kNone;
        m_ConditionValues[i] = 0;
        m_ConditionQuantities[i] = 0;
        m_ConditionDontRemove[i] = false;
    }
}
void c_Quest::Init(const char*, const char*, int, bool, bool, bool, int) {}
void c_Quest::Init(const char*, int, bool, bool, bool, int) {}
void c_Quest::AddCondition(int, int, int, bool) {}
void c_Quest::AddReward(int, int, bool) {}
void c_Quest::AddQuestLocation(int, int, int) {}
const std::string& c_Quest::GetText() {
    if (!m_TextCache) m_TextCache = std::make_unique<std::string>(Text);
    return *m_TextCache;
}
std::string c_Quest::CreateString(const std::string& text) { return text; }
std::string c_Quest::WrapText(const std::string& text, const std::function<int(const std::string&)>&) { return text; }
bool c_Quest::IsReady() { return false; }
void c_Quest::RemoveItems() {}
void c_Quest::GiveRewards() {}
void c_Quest::ReplaceItem568() {}
bool c_Quest::Holds(int) const { return true; }
