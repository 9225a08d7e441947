// The layout reader's part of the scene base: sizing the node and registering the sounds a layout,
// the game data file or a map file declares.
#include "core/c_Scene.h"

void c_Scene::Init(rapidxml::xml_node<>*) {}
