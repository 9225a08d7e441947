// The quest and NPC catalogue: quests with their conditions and rewards, NPCs with their quests,
// shops and converters.
#include <cstring>

#include "game/CatalogueReading.h"
#include "game/c_Game.h"
#include "game/c_NPC.h"
#include "game/c_ObjectList.h"
#include "game/c_Quest.h"
#include "save/c_UserData.h"

using namespace reading;

namespace {

constexpr const char* kNPCFile = "tolm_scenes/NPC.data";

// Slots and names of the quest attributes both come from this list, so their order cannot drift
// apart.
#define QST_ATTRIBUTES(X) X(id) X(Progress) X(name) X(Next) X(Repeat) X(Self) X(Generic) X(Level) X(DontShowBubble) X(Text)
namespace QST {
enum : int { QST_ATTRIBUTES(VX_ATTRIBUTE_SLOT) };
}
#define CND_ATTRIBUTES(X) X(Type) X(Value) X(Quantity) X(DontRemove)
namespace CND {
enum : int { CND_ATTRIBUTES(VX_ATTRIBUTE_SLOT) };
}
// The parameter is F and not X because the list has an entry called X: with a parameter X, the
// entry's own name would be replaced by the macro passed in.
#define LOC_ATTRIBUTES(F) F(X) F(Y) F(Size)
namespace LOC {
enum : int { LOC_ATTRIBUTES(VX_ATTRIBUTE_SLOT) };
}
#define RWD_ATTRIBUTES(F) F(ObjectID) F(Quantity) F(DontGive)
namespace RWD {
enum : int { RWD_ATTRIBUTES(VX_ATTRIBUTE_SLOT) };
}
#define NPC_ATTRIBUTES(X) X(id) X(MainMapLocationX) X(MainMapLocationY) X(Currency) X(SecondResource) X(Condition) X(MapID) X(Board) X(Resource) X(Name) X(Bubble)
namespace NPC {
enum : int { NPC_ATTRIBUTES(VX_ATTRIBUTE_SLOT) };
}

}  // namespace


// Quests and NPCs come from the same file, so a failed load leaves both as they were.
void c_Game::InitNPCs() {
    c_CatalogueReader reader(kNPCFile);
    if (reader.LoadFile()) ReadNPCs(reader);
}

// Quests are read before NPCs because an NPC may list only quests already in m_Quests. Rewards,
// shops and converters are checked against m_Objects, so the object catalogue has to be read
// before this call.
void c_Game::ReadNPCs(c_CatalogueReader& reader) {
    XmlNode* root = reader.Root();
    if (!root) return;
    // Without user data the game counts as not in challenge. The answer is taken once and shapes
    // the quests as they are built, so a later change of level does not alter them.
    const bool challenge = g_UserData && g_UserData->ChallengeLevel == 1;
    const s_ObjectIndex objects(m_Objects);

    c_AttributeSet questAttributes{QST_ATTRIBUTES(VX_ATTRIBUTE_NAME)};
    c_AttributeSet conditionAttributes{CND_ATTRIBUTES(VX_ATTRIBUTE_NAME)};
    c_AttributeSet locationAttributes{LOC_ATTRIBUTES(VX_ATTRIBUTE_NAME)};
    c_AttributeSet rewardAttributes{RWD_ATTRIBUTES(VX_ATTRIBUTE_NAME)};
    std::vector<XmlNode*> locations;  // of the quest at hand
    R::ForEachRecord(root, "Quests", "Quest", [&, &a = questAttributes](XmlNode*, XmlNode* e) {
        a.Read(e);
        const int id = a.Int(QST::id);
        const char* text = required(reader, e, a, QST::Text, "Quest");
        if (!text || !inRange(reader, e, "Quest", id, BigData::kQuests)) return;
        const int progress = a.Int(QST::Progress);
        addProgress(m_TotalProgress, progress);  // every quest read counts, a duplicate too
        // newSlot gives null for an id already present, so the first quest with an id stays and
        // the later one is dropped.
        c_Quest** slot = newSlot(m_Quests, id);
        if (!slot) return;

        auto* q = new c_Quest(id);
        *slot = q;
        // A quest with a name uses the Init that takes a title; otherwise the shorter one is used.
        const char* title = a.Text(QST::name);
        if (title)
            q->Init(text, title, a.Int(QST::Next), a.Flag(QST::Repeat), a.Flag(QST::Self), a.Flag(QST::Generic),
                    a.Int(QST::Level));
        else
            q->Init(text, a.Int(QST::Next), a.Flag(QST::Repeat), a.Flag(QST::Self), a.Flag(QST::Generic),
                    a.Int(QST::Level));
        if (a.Has(QST::DontShowBubble)) q->DontShowBubble = true;
        q->Progress = progress;

        // The children in one walk: the conditions as they come, then the locations, the first
        // reward and the first condition set.
        int previous = c_Quest::kOwnItem;
        // Declared outside the walk, so it carries over: once one condition has DontRemove, it
        // holds for that one and all later conditions of the quest. If the second of three has it,
        // they get false, true, true.
        bool dontRemove = false;
        XmlNode* reward = nullptr;
        XmlNode* set = nullptr;
        locations.clear();
        for (XmlNode* c = e->first_node(); c; c = c->next_sibling()) {
            if (named(c, "Location")) {
                locations.push_back(c);
                continue;
            }
            if (named(c, "Reward")) {
                // Only the first Reward is kept, and it is handled after the walk; later ones are
                // passed over silently.
                if (!reward) reward = c;
                continue;
            }
            if (named(c, "SetCondition")) {
                if (!set) set = c;
                continue;
            }
            if (!named(c, "Condition")) continue;
            conditionAttributes.Read(c);
            const c_AttributeSet& ca = conditionAttributes;
            const char* type = ca.Text(CND::Type);
            if (!type) {
                reader.Report(kBadRecord, c, "Quest %d Condition without Type, skipped", id);
                continue;
            }
            int code = c_Quest::ConditionCode(type);
            if (code == c_Quest::kNone) code = previous;  // an unknown word repeats the one before
            // Set after the replacement, so a run of unknown words keeps repeating the last known
            // code. If the very first word is unknown, the code is kOwnItem.
            previous = code;
            if (ca.Flag(CND::DontRemove)) dontRemove = true;
            const int value = ca.Int(CND::Value);
            int quantity = ca.Int(CND::Quantity);
            // Taking a quantity the other way round must stay a number.
            if (quantity == INT_MIN) quantity = -INT_MAX;
            // In challenge, the condition of quest 480 on value 76 asks for 110, whatever quantity
            // the file gives.
            if (challenge && id == 480 && value == 76) quantity = 110;
            q->AddCondition(code, value, quantity, dontRemove);
        }
        // The locations were gathered first so that their number is known and the list grows only
        // once.
        if (!locations.empty()) q->m_Locations.reserve(locations.size());
        for (XmlNode* l : locations) {
            locationAttributes.Read(l);
            const c_AttributeSet& la = locationAttributes;
            q->AddQuestLocation(la.Int(LOC::X), la.Int(LOC::Y), la.Int(LOC::Size));
        }
        if (reward) {
            const c_AttributeSet& ra = rewardAttributes;
            rewardAttributes.Read(reward);
            const int object = ra.Int(RWD::ObjectID);
            // For object 50 the catalogue is asked about 150 instead, while AddReward is still
            // given 50. Any other object is checked under its own id.
            const int paid = object == 50 ? 150 : object;
            // The quantity may be negative, down to -kMaxCount. When the object is unknown only
            // the reward is lost, the quest stays.
            if (objects.find(paid))
                q->AddReward(object, bounded(reader, reward, ra, RWD::Quantity, 0, -kMaxCount, kMaxCount, "Quest", id),
                             ra.Flag(RWD::DontGive));
            else
                reader.Report(kUnknownId, reward, "Quest %d rewards object %d, not in the catalogue; no reward", id,
                              object);
        }
        if (set) {
            q->m_SetCondition = R::Int(set, "Value");
            q->m_SetConditionDelay = R::Flag(set, "Delay");
        }
    });

    // The index is made after the last quest so that an NPC can refer to any quest, wherever it
    // stands in the file.
    const s_Index<c_Quest, BigData::kQuests> quests(m_Quests);
    c_AttributeSet npcAttributes{NPC_ATTRIBUTES(VX_ATTRIBUTE_NAME)};
    R::ForEachRecord(root, "Npcs", "NPC", [&, &a = npcAttributes](XmlNode*, XmlNode* e) {
        a.Read(e);
        const int id = a.Int(NPC::id);
        // Each lookup depends on the one before, so bubble is null when any of the three is
        // missing. That is why testing bubble alone is enough below.
        const char* resource = required(reader, e, a, NPC::Resource, "NPC");
        const char* name = resource ? required(reader, e, a, NPC::Name, "NPC") : nullptr;
        const char* bubble = name ? required(reader, e, a, NPC::Bubble, "NPC") : nullptr;
        if (!bubble || !inRange(reader, e, "NPC", id, kMaxNPCs)) return;
        // The id should equal the number of NPCs kept so far. One refused NPC makes the following
        // ids differ, with a report for each, but they are still added.
        if (id != static_cast<int>(m_NPCs.size()))
            reader.Report(kWrongId, e, "NPC id %d is not its place %zu in the file", id, m_NPCs.size());

        auto* n = new c_NPC(id);
        const int x = a.Int(NPC::MainMapLocationX), y = a.Int(NPC::MainMapLocationY);
        const int currency = a.Int(NPC::Currency);
        // Condition is passed on only together with a second resource; without SecondResource it
        // is not read.
        if (const char* second = a.Text(NPC::SecondResource))
            n->Init(resource, second, a.Int(NPC::Condition), name, bubble, x, y, currency);
        else
            n->Init(resource, name, bubble, x, y, currency);
        // MapID and Board are set only if present, so the values given by the constructor and Init
        // stand otherwise.
        if (a.Has(NPC::MapID)) n->MapID = a.Int(NPC::MapID);
        if (a.Has(NPC::Board)) n->Board = a.Flag(NPC::Board);
        // Only Quest elements list quests: a shop or converter entry is never a quest.
        size_t questCount = 0;
        // Counted in a walk of its own to reserve once. Unknown quests are counted too, so the
        // room may exceed what is used.
        R::ForEachNamed(e, "Quest", [&](XmlNode*) { ++questCount; });
        n->m_Quests.reserve(questCount);
        R::ForEachNamed(e, "Quest", [&](XmlNode* child) {
            const int quest = R::Int(child, "id");
            if (!quests.find(quest)) {
                reader.Report(kUnknownId, child, "NPC %d lists quest %d, not in the file; skipped", id, quest);
                return;
            }
            n->AddQuest(quest);
        });
        // One walk serves both kinds, told apart by kind. All Shop entries are added before any
        // Convert entry, so with Convert, Shop in the file the shop item comes first in the NPC.
        for (const auto& entry : {std::pair{"Shop", c_NPC::kShop}, std::pair{"Convert", c_NPC::kConverter}}) {
            const int kind = entry.second;
            R::ForEachNamed(e, entry.first, [&](XmlNode* child) {
                const int item = R::Int(child, "item");
                if (!objects.find(item)) {
                    reader.Report(kUnknownId, child, "NPC %d sells object %d, not in the catalogue; skipped", id,
                                  item);
                    return;
                }
                n->AddShop(item, R::Int(child, "cost"), kind);
            });
        }
        // Pushed last, with its quests and shop entries complete; NPCs refused above never reach
        // the vector.
        m_NPCs.push_back(n);
    });
}
