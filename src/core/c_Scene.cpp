/*
 * Updates a node's children from a retained copy of the child list, so that the list may change
 * during the walk, and supplies empty defaults for the menu hooks.
 */
#include "core/c_Scene.h"

#include <algorithm>

c_Scene::c_Scene(const char* name) { setName(name ? name : ""); }

c_Scene::~c_Scene() = default;

void c_Scene::update(float dt) {
    if (!m_Active) return;
    // Children may add or remove children while they update: walk a retained snapshot.
    std::vector<vx::RefPtr<vx::Node>> nested;
    const bool outer = !m_Updating;
    std::vector<vx::RefPtr<vx::Node>>& children = outer ? m_UpdateSnapshot : nested;
    m_Updating = true;
    children.assign(getChildren().begin(), getChildren().end());
    // A child removed earlier in this walk is still alive through the copy, but its parent has
    // changed, so it is skipped.
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i]->getParent() == this) children[i]->update(dt);
    // Drops the references now, while the vector keeps its capacity for the next frame.
    children.clear();
    if (outer) m_Updating = false;
    vx::Node::update(dt);
}

void c_Scene::MenuItemClick(int) {}
void c_Scene::MenuItemInfo(int) {}
void c_Scene::Ready() {}
void c_Scene::SetActive(bool active) { m_Active = active; }

void c_Scene::ReplaceChild(vx::Node* newChild, vx::Node* oldChild) {
    const auto& kids = getChildren();
    auto it = std::find(kids.begin(), kids.end(), oldChild);
    if (it == kids.end() || !newChild) return;
    replaceChildAt(static_cast<size_t>(it - kids.begin()), newChild, false);
}
