// The tutorial and hint catalogues.
#include <cstring>

#include "game/CatalogueReading.h"
#include "game/c_Game.h"
#include "core/Scales.h"
#include "game/c_HelpList.h"
#include "game/c_TutorialList.h"

using namespace reading;

namespace {

constexpr const char* kTutorialFile = "tolm_scenes/tutorial.data";
constexpr const char* kHelpFile = "tolm_scenes/help.data";

// The enum below and the name table given to c_AttributeSet are both made from this one list, so a
// name and its slot stay in step. Add or remove an attribute here and nowhere else.
#define TUT_ATTRIBUTES(X) X(id) X(topleftX) X(Next) X(posY) X(noflash) X(SlowOutput) X(topleftY) X(bottomrightX) X(bottomrightY) X(posxrelative) X(posyrelative)
namespace TUT {
enum : int { TUT_ATTRIBUTES(VX_ATTRIBUTE_SLOT) };
}

}  // namespace


// ReadTutorials runs only when LoadFile reports success; otherwise m_Tutorials is left as it was.
void c_Game::LoadTutorials() {
    c_CatalogueReader reader(kTutorialFile);
    if (reader.LoadFile()) ReadTutorials(reader);
}

// Walks the tutorials in file order and appends each accepted one to m_Tutorials. All reasons to
// refuse a record are tested before the c_TutorialList is created, so a refused record leaves
// nothing to free.
void c_Game::ReadTutorials(c_CatalogueReader& reader) {
    XmlNode* root = reader.Root();
    if (!root) return;
    // Scale and visible size are read once here, so each highlight rectangle is fixed for the
    // screen as it is at load time.
    const int s = g_GlobalScalingInterface;
    const int W = GetVisibleWidth();
    const int H = GetVisibleHeight();

    c_AttributeSet tutorialAttributes{TUT_ATTRIBUTES(VX_ATTRIBUTE_NAME)};
    // The one attribute set is captured as a and refilled by Read for each record, so its values
    // hold only until the next record.
    R::ForEachRecord(root, "tutorials", "tutorial", [&, &a = tutorialAttributes](XmlNode*, XmlNode* e) {
        a.Read(e);
        const int id = a.Int(TUT::id);
        if (!inRange(reader, e, "tutorial", id, BigData::kTutorials)) return;
        XmlNode* text = e->first_node("text");
        const char* key = text ? R::Text(text, "value") : nullptr;
        if (!key) {
            reader.Report(kBadRecord, e, "tutorial %d without a text value, skipped", id);
            return;
        }
        XmlNode* trigger = e->first_node("trigger");
        // A trigger is optional, but a trigger that lacks its name drops the whole tutorial, not
        // just the trigger.
        const char* triggerName = trigger ? required(reader, trigger, "name", "tutorial trigger") : nullptr;
        if (trigger && !triggerName) return;
        // The presence of topleftX alone decides whether there is a rectangle. With it, both
        // posxrelative and posyrelative are needed, or the tutorial is dropped.
        const bool hasRect = a.Has(TUT::topleftX);
        const char* relX = hasRect ? required(reader, e, a, TUT::posxrelative, "tutorial") : nullptr;
        const char* relY = hasRect && relX ? required(reader, e, a, TUT::posyrelative, "tutorial") : nullptr;
        if (hasRect && (!relX || !relY)) return;
        // The expected place is the number of tutorials kept so far, so a skipped record shifts
        // those after it: with 0, 1 and 2 kept and 3 refused, id 4 arrives at place 3 and is
        // reported. It is still added.
        if (id != static_cast<int>(m_Tutorials.size()))
            reader.Report(kWrongId, e, "tutorial id %d is not its place %zu in the file", id, m_Tutorials.size());

        auto* t = new c_TutorialList();
        const int next = a.Int(TUT::Next);
        const int posY = a.Int(TUT::posY);
        if (trigger)
            t->init(id, next, posY, a.Flag(TUT::noflash), a.Flag(TUT::SlowOutput), key, triggerName,
                    R::Int(trigger, "value"), R::Int(trigger, "value2"), R::Text(trigger, "valuetext"));
        else
            t->init(id, next, posY, a.Flag(TUT::noflash), a.Flag(TUT::SlowOutput), key);
        if (hasRect) {
            // In 64 bits: the file's numbers may be anything, the rectangle is held within int.
            const int64_t tlx = a.Int(TUT::topleftX), tly = a.Int(TUT::topleftY);
            const int64_t brx = a.Int(TUT::bottomrightX), bry = a.Int(TUT::bottomrightY);
            int64_t x1, x2, y1, y2;
            // From the left edge the file's numbers are only scaled.
            if (strcmp(relX, "left") == 0) {
                x1 = tlx * s;
                x2 = brx * s;
            } else if (strcmp(relX, "right") == 0) {
                // From the right edge the numbers are distances inward, so the top left corner has
                // the larger one: W 800, s 2, topleftX 100 and bottomrightX 20 give 600 and 760.
                x1 = W - s * tlx;
                x2 = W - s * brx;
            } else {
                // Any other word centres the rectangle on W / 2, moved right by topleftX scaled.
                // With W 800, s 2, topleftX 10 and bottomrightX 50, h is 20 and the edges are 380
                // and 460, whose middle is 420, or 400 + 10 * 2.
                const int64_t h = (brx - tlx) / 2;
                x1 = (tlx - h) * s + W / 2;
                x2 = (brx - h) * s + W / 2;
            }
            if (strcmp(relY, "top") == 0) {
                y1 = tly * s;
                y2 = bry * s;
            } else if (strcmp(relY, "bottom") == 0) {
                // The same inward distances, measured up from the lower edge: H 600, s 2, topleftY
                // 50 and bottomrightY 10 give 500 and 580.
                y1 = H - s * tly;
                y2 = H - s * bry;
            } else {
                const int64_t v = (bry - tly) / 2;
                y1 = (tly - v) * s + H / 2;
                y2 = (bry - v) * s + H / 2;
            }
            // Narrowing waits until all sums are done, so an extreme value ends at the limit of
            // int instead of wrapping.
            t->InitCorner(SaturatedInt(x1), SaturatedInt(y1), SaturatedInt(x2), SaturatedInt(y2));
        }
        m_Tutorials.push_back(t);
    });
}

namespace {

// The field of a trigger or completion group that a type word selects; -1 slots stay unused.
struct s_HintIds {
    int object = -1, quest = -1, monster = -1, condition = -1, zone = -1, extra = -1;  // extra: Help or Spawn
};

// Sets at most one field of ids: type "Quest" with value 12 gives quest 12 and leaves the other
// five as they were. extraWord is the sixth word accepted, which differs between a trigger and its
// completion. An unknown word changes nothing and still returns true; only a null type returns
// false.
bool hintIds(const char* type, int value, const char* extraWord, s_HintIds& ids) {
    if (!type) return false;
    if (strcmp(type, "Object") == 0) ids.object = value;
    else if (strcmp(type, "Quest") == 0) ids.quest = value;
    else if (strcmp(type, "Monster") == 0) ids.monster = value;
    else if (strcmp(type, "Condition") == 0) ids.condition = value;
    else if (strcmp(type, "Zone") == 0) ids.zone = value;
    else if (strcmp(type, extraWord) == 0) ids.extra = value;
    return true;
}

}  // namespace

void c_Game::LoadHelp() {
    c_CatalogueReader reader(kHelpFile);
    if (reader.LoadFile()) ReadHelp(reader);
}

void c_Game::ReadHelp(c_CatalogueReader& reader) {
    XmlNode* root = reader.Root();
    if (!root) return;
    // Only the first helps element is read; its help children are taken from there.
    XmlNode* helps = root->first_node("helps");
    if (!helps) {
        reader.Report(kBadRecord, root, "no helps element, no hints read");
        return;
    }
    std::vector<XmlNode*> locations;  // of the hint at hand
    R::ForEachFrom(helps, "help", [&](XmlNode* e) {
        const int id = R::Int(e, "id");
        if (!inRange(reader, e, "help", id, BigData::kHelps)) return;
        // The children in one walk: the first of each kind, and every location.
        XmlNode *text1 = nullptr, *text2 = nullptr, *trigger = nullptr, *completed = nullptr, *corner = nullptr;
        // The vector outlives the single hint to reuse its memory, so it must be emptied before
        // each walk.
        locations.clear();
        for (XmlNode* c = e->first_node(); c; c = c->next_sibling()) {
            if (named(c, "Location")) locations.push_back(c);
            else if (named(c, "text1")) text1 = text1 ? text1 : c;
            else if (named(c, "text2")) text2 = text2 ? text2 : c;
            else if (named(c, "trigger")) trigger = trigger ? trigger : c;
            else if (named(c, "completed")) completed = completed ? completed : c;
            else if (named(c, "Corner")) corner = corner ? corner : c;
        }
        // Either text may be missing; its key is then passed on as null and the hint is kept.
        const char* key1 = text1 ? R::Text(text1, "value") : nullptr;
        const char* key2 = text2 ? R::Text(text2, "value") : nullptr;
        s_HintIds when, done;
        if (trigger) {
            // A trigger needs a completed element, and both need a type. A hint with no trigger at
            // all is accepted, and then when and done keep -1 in every field.
            if (!completed) {
                reader.Report(kBadRecord, e, "help %d has a trigger but no completed element, skipped", id);
                return;
            }
            const char* triggerType = required(reader, trigger, "type", "help trigger");
            const char* completedType = triggerType ? required(reader, completed, "type", "help completed") : nullptr;
            if (!triggerType || !completedType) return;
            hintIds(triggerType, R::Int(trigger, "value"), "Help", when);
            hintIds(completedType, R::Int(completed, "value"), "Spawn", done);
        }
        // The first hint with an id wins. Testing before the new object is made means a duplicate
        // allocates nothing.
        if (m_Helps.count(id)) return;
        auto* h = new c_HelpList();
        h->init(id, key1, key2, when.object, when.quest, when.monster, when.condition, when.zone, when.extra,
                done.object, done.quest, done.monster, done.condition, done.zone, done.extra);
        m_Helps.emplace(id, h);
        // The corner and the locations are used only for a hint with a trigger; for others the
        // collected locations are dropped.
        if (!trigger) return;
        if (corner)
            h->AddZoneCorner(R::Int(corner, "TopLeftX"), R::Int(corner, "TopLeftY"), R::Int(corner, "BottomRightX"),
                             R::Int(corner, "BottomRightY"));
        h->m_Locations.reserve(locations.size());
        for (XmlNode* l : locations) h->AddHelpLocation(R::Int(l, "X"), R::Int(l, "Y"), R::Int(l, "Size"));
    });
}
