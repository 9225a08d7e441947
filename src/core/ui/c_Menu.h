// The base of every menu and popup: a screen with a page number, a selected item and the default
// hooks the screens override. The plain c_Menu serves layouts that need no code of their own.
#pragma once

#include "core/ui/c_Interface.h"

class c_Menu : public c_Interface {
public:
    // new (no throw), init with the values, autorelease; null when init fails.
    static c_Menu* create(const char* name, int value, int value2);

    // Ends every touch in progress: a press that opened the menu ends there.
    explicit c_Menu(const char* name);
    ~c_Menu() override;

    const char* typeName() const override { return "c_Menu"; }

    void update(float dt) override;
    void MenuItemClick(int item) override;
    void MenuItemInfo(int item) override;
    void SetActive(bool active) override;
    bool init(int value, int value2) override;
    void LoadPage(int page) override;

    virtual void SkipIntro();
    virtual void SkipText();
    virtual bool IsCompleted();
    virtual void ScrollUp();
    virtual void ScrollDown();
    virtual void MoveDown();
    virtual void MoveUp();
    virtual void SelectItem();

    void DisplaySpinningWheel(bool on);
    bool IsSpinningWheelOn() const;

    int m_Page = 0;
    int m_SelectedItem = 1;
};
