// The text catalogue: the texts of one language, read from "tolm_scenes/text.data" (or its packed
// form). Every text the player sees is a key looked up here.
//
// text.data: root > one element per language ("english", "french", ...) > one child per text with
// the attributes id and text. The first occurrence of a key wins.
#pragma once

#include <map>
#include <string>

class c_Localization {
public:
    // Keys with this suffix take precedence over the plain key.
    static constexpr const char* kKeySuffix = "_demo";
    static constexpr const char* kFile = "tolm_scenes/text.data";

    c_Localization();
    ~c_Localization();

    // Fills the catalogue for the device language.
    void Init();
    // Refills the catalogue for the saved language.
    void LoadLanguage();
    // Refills the catalogue for a language code; a file without that language gives English.
    // False when neither is there (the catalogue stays empty).
    bool Load(int languageCode);

    // The text of key+suffix, else of key, else " ". Valid until the catalogue is refilled.
    const char* GetString(const char* key) const;

    // The element name of a language code ("english" for codes without a language of their own).
    static const char* LanguageElement(int languageCode);
    // The code to use for an element of the file (-1 when it names no language).
    static int LanguageCode(const char* element);

    std::multimap<std::string, std::string> m_Texts;
    std::string m_KeySuffix = kKeySuffix;
};

extern c_Localization* g_Localization;
