// The gameplay scene's own data file: its sounds, the map entrances, the secret chests and the
// data version.
#include <cstring>

#include "game/CatalogueReading.h"
#include "game/c_Game.h"

using namespace reading;


// ReadGameData runs only after a successful load, so its reset of the entrance table does not
// happen on the failure path.
void c_Game::LoadGameData() {
    c_CatalogueReader reader(("tolm_scenes/" + getName() + ".data").c_str());
    if (!reader.LoadFile()) {
        Init(nullptr);  // the scene keeps its size; no sounds, entrances or version
        return;
    }
    Init(reader.Root());
    ReadGameData(reader);
}

void c_Game::ReadGameData(c_CatalogueReader& reader) {
    XmlNode* root = reader.Root();
    // Filling the table before the root check gives every slot its own index as id, an empty name
    // and position 0,0, even when no Map record follows for it.
    for (int i = 0; i < kMapEntrances; ++i) m_MapEntrances[i] = s_MapEntranceInfo{static_cast<int16_t>(i), {}, 0, 0};
    if (!root) return;
    // Absent sections are reported here because both Init methods return silently without them.
    if (!root->first_node("MapsEntrance")) reader.Report(kBadRecord, root, "no MapsEntrance element");
    if (!root->first_node("SecretChests")) reader.Report(kBadRecord, root, "no SecretChests element");
    InitMapEntranceInfo(root, &reader);
    InitSecretChests(root);
    if (XmlNode* version = root->first_node("version")) {
        // Keeps at most 99 characters; without a value the previous m_Version stays.
        if (const char* value = R::Text(version, "value"))
            m_Version = std::string(value).substr(0, 99);
        else
            reader.Report(kBadRecord, version, "version without value, kept \"%s\"", m_Version.c_str());
    }
}

// The reader may be null; rejected records then go to CatalogueStat instead of Report.
void c_Game::InitMapEntranceInfo(rapidxml::xml_node<>* root, const c_CatalogueReader* reader) {
    XmlNode* entrances = root ? root->first_node("MapsEntrance") : nullptr;
    if (!entrances) return;
    R::ForEachNamed(entrances, "Map", [&](XmlNode* e) {
        const int id = R::Int(e, "id");
        const char* name = R::Text(e, "Name");
        // A missing Name takes precedence: id 200 without one counts as kBadRecord, with one as
        // kWrongId.
        if (id < 0 || id >= kMapEntrances || !name) {
            const char* why = !name ? "Map %d without Name, skipped" : "Map id %d outside 0..169, skipped";
            if (reader)
                reader->Report(!name ? kBadRecord : kWrongId, e, why, id);
            else
                CatalogueStat(!name ? kBadRecord : kWrongId, id);
            // Leaves only the lambda, so one bad Map does not end the loop.
            return;
        }
        // The id is the slot, so a repeated id overwrites the earlier entry.
        m_MapEntrances[id] = s_MapEntranceInfo{static_cast<int16_t>(id), std::string(name).substr(0, 49),
                                               R::Int(e, "PosX"), R::Int(e, "PosY")};
    });
}

void c_Game::InitSecretChests(rapidxml::xml_node<>* root) {
    XmlNode* chests = root ? root->first_node("SecretChests") : nullptr;
    if (!chests) return;
    R::ForEachNamed(chests, "Chest", [&](XmlNode* e) {
        // Chests are appended rather than indexed, so several can share a MapID.
        m_SecretChests.push_back(
            s_SecretChest{R::Int(e, "condition"), R::Int(e, "MapID"), R::Int(e, "PosX"), R::Int(e, "PosY")});
    });
}
