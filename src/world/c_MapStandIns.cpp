// Stand-ins for the later map slices (view culling and activation, the frame update and its
// animations, the scripted content): the operations keep their callers' names and do the least
// that keeps those callers working, until those slices fill them in.
#include "world/c_Map.h"
#include "world/c_MapMonster.h"
#include "world/c_MapObject.h"
#include "world/c_Tile.h"

// Stand-in: nothing is culled yet; tiles that must stay visible are attached by the reader.
void c_Map::ReloadTiles(int, int, bool) {}

// Stand-in: monsters are not attached to the monster layer yet.
void c_Map::ReloadMonsters(bool) {}

// Stand-in: NPCs keep the visibility the reader gave them.
void c_Map::HideUnhideNPCs(bool) {}

// Stand-in: only the scene's active flag.
void c_Map::SetActive(bool active, bool) { c_Scene::SetActive(active); }

// Stand-in: NPC images are those of the reader.
void c_Map::RedrawNPCs() {}

// Stand-in: the scene's update, and the floating objects end once their life has run out so that
// the list does not grow.
void c_Map::update(float dt) {
    c_Scene::update(dt);
    if (!m_Active) return;
    for (auto it = m_PickUps.begin(); it != m_PickUps.end();) {
        c_MapObject* object = *it;
        object->m_Life -= dt;
        if (object->m_Life > 0) {
            ++it;
            continue;
        }
        it = m_PickUps.erase(it);
        object->removeFromParentAndCleanup(true);
        delete object;
    }
}

// Stand-in: no animation yet; the object is done with at once.
void c_Map::CreatePickUpAnimation(int, int, c_MapObject* object, int, bool, int, int, float, bool) { delete object; }

// Stand-in: the fade's length; the frame update's death pass ends it.
void c_Map::CreateDeadAnimation(int, int, c_MapMonster* monster) {
    if (monster) monster->m_DeathFade = c_MapMonster::DeathFadeOf(monster->Type());
}

// Stand-in: no number is shown yet.
void c_Map::CreateDamageAnimation(int, int, int, bool) {}

// Stand-in: the final boss's arena is cleared by the scripted content's slice.
void c_Map::CleanFinalBossMonsters() {}
