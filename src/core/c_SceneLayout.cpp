// The layout reader's part of the scene base: sizing the node and registering the sounds that a
// layout, the game data file or a map file declares under root > resources > sounds.
#include <string>

#include "base/Director.h"
#include "core/Statistics.h"
#include "core/c_DataFile.h"
#include "core/c_Resources.h"
#include "core/c_Scene.h"
#include "core/c_XmlText.h"

namespace {

void registerSounds(rapidxml::xml_node<>* root, const std::string& file) {
    rapidxml::xml_node<>* resources = root->first_node("resources");
    rapidxml::xml_node<>* sounds = resources ? resources->first_node("sounds") : nullptr;
    if (!sounds) return;
    for (rapidxml::xml_node<>* s = sounds->first_node(); s; s = s->next_sibling()) {
        if (s->type() != rapidxml::node_element) continue;
        const char* name = c_XmlText::Attr(s, "name");
        const char* path = c_XmlText::Attr(s, "path");
        if (!name || !path) {
            SendStatistic("BadLayout", file + ": sound element <" + std::string(s->name()) + "> without " +
                                           (name ? "path" : "name") + ", skipped");
            continue;
        }
        if (g_Resources) g_Resources->LoadResource(name, path, s->first_attribute("NoCache") != nullptr);
    }
}

}  // namespace

void c_Scene::Init(rapidxml::xml_node<>* root) {
    setContentSize(vx::Director::getInstance()->getWinSize());
    const std::string file = "tolm_scenes/" + getName() + ".data";
    if (root) {
        registerSounds(root, file);
        return;
    }
    // No root given: the node's own layout file.
    char* text = c_DataFile::Load(file.c_str());
    rapidxml::xml_document<> doc;
    std::string why;
    if (*text) {
        if (!c_XmlText::Parse(doc, text, file.c_str(), &why))
            SendStatistic("BadLayout", why);
        else if (rapidxml::xml_node<>* own = doc.first_node("root"))
            registerSounds(own, file);
    }
    delete[] text;
}
