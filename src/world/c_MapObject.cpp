#include "world/c_MapObject.h"

c_MapObject::c_MapObject(c_SpawnList* spawn, c_ObjectList* type, int amount, const char*)
    : m_Spawn(spawn), m_ObjectType(type), m_Amount(static_cast<short>(amount)) {}
