// What the readers of the catalogue files share: the statistics of bad records, the bounds of the
// values the rules and the save hold, the checks that report a bad record with its file and line,
// and the bookkeeping of records by id. Included by the readers alone.
#pragma once

#include <array>
#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/CatalogueMath.h"
#include "game/c_CatalogueReader.h"
#include "game/c_IdMap.h"
#include "game/c_SpawnList.h"
#include "save/BigData.h"

class c_ObjectList;

namespace reading {

using XmlNode = rapidxml::xml_node<>;
using R = c_CatalogueReader;

// Statistics of bad records.
inline constexpr const char* kBadRecord = "BadCatalogueRecord";    // a required value is missing
inline constexpr const char* kWrongId = "WrongCatalogueID";        // an id outside its table
inline constexpr const char* kUnknownId = "UnknownCatalogueID";    // names what no catalogue holds
inline constexpr const char* kBadValue = "BadCatalogueValue";      // a value the rules or the save cannot hold

inline constexpr int kMaxNPCs = 150;  // the new-quest marks are kept per NPC id 0..149

// Bounds of values the formulas and the save hold: counts are 16-bit in the save, monster levels and
// damage modifiers feed powers and products, seed stages are saved in a signed byte.
inline constexpr int kMaxCount = 30000;
inline constexpr int kMaxMonsterLevel = 100;
inline constexpr int kMaxDamageModifier = 100;
inline constexpr int kMaxSeedSteps = 127;

// Reports a value kept within its bounds (out of line: it is the rare case).
[[gnu::noinline, gnu::cold]] void reportBounded(const c_CatalogueReader& reader, const XmlNode* node, const char* name,
                                               int v, int lo, int hi, const char* record, int id, int kept);

// An integer kept within lo..hi; a value outside is reported.
[[gnu::always_inline]] inline int bounded(const c_CatalogueReader& reader, const XmlNode* node, const char* name, int v,
                                          int lo, int hi, const char* record, int id) {
    const int kept = Clamped(v, lo, hi);
    if (kept != v) [[unlikely]]
        reportBounded(reader, node, name, v, lo, hi, record, id, kept);
    return kept;
}
inline int bounded(const c_CatalogueReader& reader, const XmlNode* node, const char* name, int absent, int lo, int hi,
            const char* record, int id, bool /*byName*/) {
    return bounded(reader, node, name, R::Int(node, name, absent), lo, hi, record, id);
}
inline int bounded(const c_CatalogueReader& reader, const XmlNode* node, const c_AttributeSet& a, int slot, int absent,
            int lo, int hi, const char* record, int id) {
    return bounded(reader, node, a.Name(slot), a.Int(slot, absent), lo, hi, record, id);
}

// A spawn timer: -1 or a count of seconds; beyond "never" it is never.
inline int spawnTimer(const c_CatalogueReader& reader, const XmlNode* node, const c_AttributeSet& a, int slot,
               const char* record, int id) {
    return bounded(reader, node, a, slot, 0, INT_MIN, c_SpawnList::kNever, record, id);
}

inline void addProgress(int& total, int64_t points) { total = SaturatedInt(static_cast<int64_t>(total) + points); }

// A required text attribute, or null after reporting it missing.
inline const char* required(const c_CatalogueReader& reader, const XmlNode* node, const char* name, const char* record) {
    const char* v = R::Text(node, name);
    if (!v) reader.Report(kBadRecord, node, "%s without %s, skipped", record, name);
    return v;
}
inline const char* required(const c_CatalogueReader& reader, const XmlNode* node, const c_AttributeSet& a, int slot,
                     const char* record) {
    const char* v = a.Text(slot);
    if (!v) reader.Report(kBadRecord, node, "%s without %s, skipped", record, a.Name(slot));
    return v;
}

// An id inside 0..count-1, else reported.
inline bool inRange(const c_CatalogueReader& reader, const XmlNode* node, const char* record, int id, int count) {
    if (id >= 0 && id < count) return true;
    reader.Report(kWrongId, node, "%s id %d outside 0..%d, skipped", record, id, count - 1);
    return false;
}

// Whether a node's or an attribute's name is exactly `name`.
template <size_t N>
inline bool named(const rapidxml::xml_base<>* item, const char (&name)[N]) {
    return item->name_size() == N - 1 && memcmp(item->name(), name, N - 1) == 0;
}

inline int progressType(const char* text) {
    if (!text) return 0;
    const std::string_view word(text);
    if (word == "craft") return 1;
    if (word == "ground") return 2;
    if (word == "discover") return 3;
    if (word == "gather") return 4;
    return 0;
}

inline bool isNight(const char* time) { return time && strcmp(time, "night") == 0; }

// The tile names of the children from the first tilePossible one, in `names`; false when one of
// them carries none (each such child is reported).
inline bool tileNames(const c_CatalogueReader& reader, const XmlNode* spawn, std::vector<std::string_view>& names) {
    names.clear();
    bool ok = true;
    XmlNode* tile = spawn->first_node();
    while (tile && !named(tile, "tilePossible")) tile = tile->next_sibling();
    for (; tile; tile = tile->next_sibling()) {
        const rapidxml::xml_attribute<>* id = tile->first_attribute();
        while (id && !named(id, "id")) id = id->next_attribute();
        if (id) {
            names.emplace_back(id->value(), id->value_size());
        } else {
            reader.Report(kBadRecord, tile, "%s without id, not a tile name", tile->name());
            ok = false;
        }
    }
    return ok;
}

// The map of a spawn's Spawns section, looked up and cut once a section (every spawn of a section
// copies the same name); null (the spawn reported) when the section names none.
struct s_SectionMap {
    const XmlNode* section = nullptr;
    bool hasMap = false;
    std::string map;
    const std::string* of(const c_CatalogueReader& reader, const XmlNode* s, const XmlNode* spawn) {
        if (s != section) {
            section = s;
            const char* name = R::Text(s, "map");
            hasMap = name != nullptr;
            map = c_SpawnPoint::MapName(name);
        }
        if (!hasMap) reader.Report(kBadRecord, spawn, "Spawn in a Spawns section without map, skipped");
        return hasMap ? &map : nullptr;
    }
};

// The records of a catalogue by id, for the many lookups of one read (the maps stay their home).
template <class T, size_t N>
class s_Index {
public:
    template <class Records>
    explicit s_Index(const Records& records) {
        m_ById.fill(nullptr);
        for (const auto& [id, r] : records)
            if (id >= 0 && static_cast<size_t>(id) < N) m_ById[static_cast<size_t>(id)] = r;
    }
    T* find(int id) const { return id >= 0 && static_cast<size_t>(id) < N ? m_ById[static_cast<size_t>(id)] : nullptr; }

private:
    std::array<T*, N> m_ById;
};
using s_ObjectIndex = s_Index<c_ObjectList, BigData::kObjects>;

// Room in each bucket for every spawn id it can take, so that filling the buckets moves nothing:
// a world has thousands of spawns and ids are unique.
template <class T, size_t B, class BucketOf>
void reserveSpawnBuckets(c_IdMap<T> (&buckets)[B], BucketOf bucketOf) {
    std::array<size_t, B> room{};
    for (int id = 0; id < BigData::kSpawns; ++id) ++room[static_cast<size_t>(bucketOf(id))];
    for (size_t b = 0; b < B; ++b) buckets[b].reserve(room[b]);
}

// A new slot for a record of that id, or null when the id has one already (the first record of an
// id wins). Files list their records in ascending ids, so the end is tried first.
template <class T>
T** newSlot(c_IdMap<T>& records, int id) {
    auto [slot, fresh] = records.try_emplace(id, nullptr);
    return fresh ? &slot->second : nullptr;
}

template <class T>
inline void deleteAll(c_IdMap<T>& records) {
    for (auto& [id, r] : records) delete r;
    records.clear();
}

template <class T>
inline void deleteAll(std::map<int, T*>& records) {
    for (auto& [id, r] : records) delete r;
    records.clear();
}

template <class T>
inline void deleteAll(std::vector<T*>& records) {
    for (T* r : records) delete r;
    records.clear();
}

}  // namespace reading

// Lists of attribute names as slot enums and as the names of a c_AttributeSet: each reader declares
// X(name) lists and expands them with these.
#define VX_ATTRIBUTE_SLOT(name) name,
#define VX_ATTRIBUTE_NAME(name) #name,
