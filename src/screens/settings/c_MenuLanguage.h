// The language choice "languageselection": the 14 languages in a list of seven rows that scrolls,
// the device's language first; accepting reloads the texts and returns to the title.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/ui/c_Menu.h"

class c_MenuLanguage : public c_Menu {
public:
    explicit c_MenuLanguage(const char* name) : c_Menu(name) {}
    const char* typeName() const override { return "c_MenuLanguage"; }

    static c_Scene* create(const char* name, int value, int value2);

    void update(float dt) override;
    void MenuItemClick(int row) override;
    void SetActive(bool active) override;
    bool init(int value, int value2) override;
    void LoadPage(int page) override;
    void ScrollUp() override;
    void ScrollDown() override;
    void MoveDown() override;
    void MoveUp() override;

    void InsertElements(int first);
    void InitiateScroll(int delta);
    void Accept();

    // The list order for a device language: the device's own first (when it is one of ours),
    // then English, then the rest.
    static std::vector<int> ListFor(int deviceLanguage);
    // The text key of a language code's name, or null for a code that is not shown.
    static const char* NameKey(int code);

    static constexpr int kRows = 7;
    static constexpr int kRowHeight = 50;

    std::vector<int> m_ShownCodes;
    std::array<std::string, 50> m_Names{};
    std::array<int, 50> m_ListCodes{};
    int m_FirstShown = -1;
    int m_ScrollOffset = 0;
    int m_SelectedCode = -1;

private:
    int shownAfter(int index) const;
    void selectRow(int row);
};
