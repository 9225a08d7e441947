// The base of every scene and every screen: a node with a name and an active flag. An inactive
// scene updates nothing below it and takes no touches. The node's name is the scene's or screen's
// name, the name of its layout file and the key the scene manager finds it by.
#pragma once

#include <rapidxml.hpp>

#include <vector>

#include "base/Node.h"

class c_Scene : public vx::Node {
public:
    explicit c_Scene(const char* name);
    ~c_Scene() override;

    // While active: every child, first to last as the list stood when the loop began, then the
    // node's own update. Inactive: nothing.
    void update(float dt) override;
    virtual void MenuItemClick(int item);
    virtual void MenuItemInfo(int item);
    virtual void Ready();
    virtual void SetActive(bool active);

    // Sizes the node to the window and registers the sounds of root's resources (a layout file,
    // the game data file or a map file). With a null root the node's own layout file is read.
    void Init(rapidxml::xml_node<>* root);

    // Puts newChild in place of the first child entry equal to oldChild. The list entry changes
    // hands: newChild is retained and oldChild released, so the tree keeps its references right.
    void ReplaceChild(vx::Node* newChild, vx::Node* oldChild);

    bool m_Active = false;

private:
    // The update's snapshot of the children, kept between frames so that a frame allocates
    // nothing; an update met again inside its own loop takes a snapshot of its own.
    std::vector<vx::RefPtr<vx::Node>> m_UpdateSnapshot;
    bool m_Updating = false;
};
