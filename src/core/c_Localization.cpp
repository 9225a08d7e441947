/*
 * Loads the texts of one language from the XML catalogue into a map and looks them up by key. Init
 * and LoadLanguage differ only in where the language code comes from; both end in Load, which
 * replaces the whole map. GetString reads that map and hands out pointers into it, so a returned
 * text must not be kept across another load.
 */
#include "core/c_Localization.h"

#include <cstring>

#include "core/Statistics.h"
#include "core/c_DataFile.h"
#include "core/c_XmlText.h"
#include "platform/Application.h"
#include "core/c_FrameworkLinks.h"

c_Localization* g_Localization = nullptr;

namespace {

struct LanguageName {
    int code;
    const char* element;
};

// The codes have gaps; one that is not listed, such as 6, resolves to the english element.
constexpr LanguageName kLanguages[] = {
    {0, "english"},  {1, "chinese"},     {2, "french"},  {3, "italian"},  {4, "german"},
    {5, "spanish"},  {7, "russian"},     {8, "korean"},  {9, "japanese"}, {11, "portuguese"},
    {14, "polish"},  {15, "turkish"},    {20, "thai"},   {21, "indonesian"},
};

}  // namespace

c_Localization::c_Localization() = default;
c_Localization::~c_Localization() = default;

const char* c_Localization::LanguageElement(int code) {
    for (const auto& l : kLanguages)
        if (l.code == code) return l.element;
    return "english";
}

// Unknown or null names give -1, because 0 is the code of English. The comparison is exact,
// including case.
int c_Localization::LanguageCode(const char* element) {
    if (!element) return -1;
    for (const auto& l : kLanguages)
        if (std::strcmp(l.element, element) == 0) return l.code;
    return -1;
}

void c_Localization::Init() { Load(vx::Application::instance().getCurrentLanguageCode()); }

void c_Localization::LoadLanguage() {
    // A catalogue without the saved language falls back to English like the first fill does: an
    // empty catalogue would blank every text, the language screen included.
    c_FrameworkLinks& links = c_FrameworkLinks::current();
    // A player state with no language chosen gives -1, which LanguageElement turns into English.
    Load(links.HasPlayerState() ? links.Language() : vx::Application::instance().getCurrentLanguageCode());
}

// The old texts are dropped first, so after a failed load GetString finds nothing and answers with
// a blank.
bool c_Localization::Load(int code) {
    m_Texts.clear();
    char* text = c_DataFile::Load(kFile);
    rapidxml::xml_document<> doc;
    std::string why;
    bool loaded = false;
    if (!*text) {
        ReportDataFileProblem("BadTextFile", std::string(kFile) + " is missing or empty: every text shows blank");
    } else if (!c_XmlText::Parse(doc, text, kFile, &why)) {
        ReportDataFileProblem("BadTextFile", why + ": every text shows blank");
    } else if (rapidxml::xml_node<>* root = doc.first_node("root")) {
        rapidxml::xml_node<>* lang = root->first_node(LanguageElement(code));
        // The wanted language is replaced as a whole; single texts missing from it are not filled
        // in from English.
        if (!lang) lang = root->first_node("english");
        if (lang) {
            for (rapidxml::xml_node<>* t = lang->first_node(); t; t = t->next_sibling()) {
                const char* id = c_XmlText::Attr(t, "id");
                const char* value = c_XmlText::Attr(t, "text");
                // multimap::insert puts equal keys after the existing ones: the first in the file wins.
                m_Texts.emplace(id ? id : "", value ? value : "");
            }
            loaded = true;
        } else {
            ReportDataFileProblem("BadTextFile", std::string(kFile) + " holds no texts in " + LanguageElement(code) +
                                                     " nor in english: every text shows blank");
        }
    } else {
        ReportDataFileProblem("BadTextFile", std::string(kFile) + " has no root element: every text shows blank");
    }
    // Nodes of a rapidxml document can point into this buffer, so it is freed only after the loop
    // has copied the texts into the map.
    delete[] text;
    return loaded;
}

// A null or unknown key gives a single space, never null, while an entry with an empty text gives
// an empty string.
const char* c_Localization::GetString(const char* key) const {
    if (!key) return " ";
    // lower_bound finds the first of equal keys, which is the first in the file.
    auto lookup = [this](const std::string& k) -> const char* {
        auto it = m_Texts.lower_bound(k);
        // lower_bound may stop at the next greater key, so the key itself has to be compared.
        return it != m_Texts.end() && it->first == k ? it->second.c_str() : nullptr;
    };
    // The suffixed key is preferred and the plain one is the fallback: with suffix "_b", "hello"
    // is looked up as "hello_b" and then as "hello".
    if (!m_KeySuffix.empty())
        if (const char* t = lookup(std::string(key) + m_KeySuffix)) return t;
    const char* t = lookup(key);
    return t ? t : " ";
}
