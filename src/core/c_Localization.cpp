#include "core/c_Localization.h"

c_Localization* g_Localization = nullptr;

c_Localization::c_Localization() = default;
c_Localization::~c_Localization() = default;
void c_Localization::Init() {}
void c_Localization::LoadLanguage() {}
bool c_Localization::Load(int) { return false; }
const char* c_Localization::GetString(const char*) const { return " "; }
const char* c_Localization::LanguageElement(int) { return "english"; }
int c_Localization::LanguageCode(const char*) { return -1; }
