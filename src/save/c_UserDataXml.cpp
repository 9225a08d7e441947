// The save XML: the header fields as attributes of "UserData", the equipment chest as "Equipment"
// with one "Item" per slot, and the map pins as "MiniMapPins".
#include <rapidxml.hpp>
#include <rapidxml_print.hpp>

#include <cerrno>
#include <cstdarg>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>

#include "core/c_XmlText.h"
#include "save/c_UserData.h"

namespace {

// Converts the player state to XML text and back, driven by one table. Each row of kAttrs ties an
// attribute name to a field, a value kind and a rule for when the attribute is missing;
// GenerateXML walks the table to write and ParseXML walks the same table to read, so one new row
// serves both directions. The chest and the map pins are lists and have their own code in both
// methods. ParseXML expects an object that has just been initialised, because it keeps some
// fields, appends pins and adds coins to what is already there.
enum class Kind { Int, Bool, Double, MapName, Text, U64, I64 };
// Zero gives 0, false or 0.0, and Keep leaves the field as it was before reading. MinusOne has an
// effect on Int rows alone.
enum class Absent { Zero, MinusOne, Keep };

// A row fills the one member pointer that matches its kind and leaves the others null. U64 and I64
// rows carry none, because the switches below name NetorkPlayerID and LastBackup directly.
struct Attr {
    const char* name;
    Kind kind;
    Absent absent;
    int c_UserData::*i = nullptr;
    bool c_UserData::*b = nullptr;
    double c_UserData::*d = nullptr;
    std::string c_UserData::*s = nullptr;
};

// These helpers fill Attr by position, so the pointer must land in the slot its kind reads.
// Reordering the members of Attr means changing all of them.
constexpr Attr I(const char* n, int c_UserData::*m, Absent a = Absent::Zero) { return {n, Kind::Int, a, m}; }
constexpr Attr B(const char* n, bool c_UserData::*m) { return {n, Kind::Bool, Absent::Zero, nullptr, m}; }
constexpr Attr D(const char* n, double c_UserData::*m, Absent a = Absent::Zero) {
    return {n, Kind::Double, a, nullptr, nullptr, m};
}
// Map names are kept when absent, so ParseXML can use the attribute without a null test.
constexpr Attr M(const char* n, std::string c_UserData::*m) {
    return {n, Kind::MapName, Absent::Keep, nullptr, nullptr, nullptr, m};
}

using U = c_UserData;
constexpr Absent K = Absent::Keep;

// Every attribute of "UserData", in the order written, with what an absent attribute gives.
const Attr kAttrs[] = {
    M("CurrentMap", &U::CurrentMap),
    M("CurrentOutsideMap", &U::CurrentOutsideMap),
    I("BestTimeNormal", &U::BestTimeNormal),
    I("CompletedDay", &U::CompletedDay),
    I("PotionUsed", &U::PotionUsed),
    I("Death", &U::Death),
    I("NbdiamondUsed", &U::NbdiamondUsed),
    I("BestTimeChallenge", &U::BestTimeChallenge),
    I("BestTimeNormalHardcore", &U::BestTimeNormalHardcore),
    I("BestTimeChallengeHardcore", &U::BestTimeChallengeHardcore),
    I("BestPercentNormalHardcore", &U::BestPercentNormalHardcore),
    I("BestPercentChallengeHardcore", &U::BestPercentChallengeHardcore),
    B("ScoreSent", &U::ScoreSent),
    I("OutsideMapPosX", &U::OutsideMapPosX),
    I("OutsideMapPosY", &U::OutsideMapPosY),
    M("RespawnMap", &U::RespawnMap),
    I("RespawnPositionX", &U::RespawnPositionX, K),
    I("RespawnPositionY", &U::RespawnPositionY, K),
    I("PlayerPosX", &U::PlayerPosX),
    I("PlayerPosY", &U::PlayerPosY),
    I("OutsideMapSizeX", &U::OutsideMapSizeX),
    I("OutsideMapSizeY", &U::OutsideMapSizeY),
    I("OutsideMapID", &U::OutsideMapID),
    I("Time", &U::Time),
    I("Hp", &U::Hp),
    I("MaxHP", &U::MaxHP),
    I("CurrentItem", &U::CurrentItem),
    I("CurrentArrow", &U::CurrentArrow, Absent::MinusOne),
    I("CurrentSpell", &U::CurrentSpell, Absent::MinusOne),
    I("Exp", &U::Exp),
    I("MaxMP", &U::MaxMP),
    I("MP", &U::MP),
    I("Level", &U::Level),
    I("Sexe", &U::Sexe),
    I("Body", &U::Body),
    I("Pants", &U::Pants),
    I("PantsColor", &U::PantsColor),
    I("Shirt", &U::Shirt),
    I("ShirtColor", &U::ShirtColor),
    I("Hair", &U::Hair),
    I("HairColor", &U::HairColor),
    I("ChallengeLevel", &U::ChallengeLevel),
    I("ZoomLevel", &U::ZoomLevel),
    I("ExtraDamage", &U::ExtraDamage),
    I("CompletionExtraDamDef", &U::CompletionExtraDamDef),
    I("CompletionExtraSpeed", &U::CompletionExtraSpeed),
    {"LastBackup", Kind::I64, Absent::Zero},
    I("ExtraDefense", &U::ExtraDefense),
    I("CurrentDay", &U::CurrentDay),
    I("Coin", &U::Coin),
    I("TempCoin", &U::TempCoin),
    I("TotalMonsterKilled", &U::TotalMonsterKilled, K),
    I("TotalItemCrafted", &U::TotalItemCrafted, K),
    B("KilledOneShot", &U::KilledOneShot),
    B("GotMaxHP", &U::GotMaxHP),
    I("GameNumber", &U::GameNumber, K),
    {"AccountID", Kind::Text, K, nullptr, nullptr, nullptr, &U::AccountID},
    {"NetorkPlayerID", Kind::U64, K},
    B("SoundOn", &U::SoundOn),
    B("FaceBookLiked", &U::FaceBookLiked),
    I("FirstLaunch", &U::FirstLaunch),
    I("Diamonds", &U::Diamonds),
    D("CandleTimeLeft", &U::CandleTimeLeft),
    D("AttackTimeLeft", &U::AttackTimeLeft),
    D("DefenseTimeLeft", &U::DefenseTimeLeft),
    D("RunTimeLeft", &U::RunTimeLeft),
    D("LightTimeLeft", &U::LightTimeLeft),
    D("ClairvoyanceTimeLeft", &U::ClairvoyanceTimeLeft),
    D("RightButtonPosition", &U::RightButtonPosition, K),
    D("LeftButtonPosition", &U::LeftButtonPosition, K),
    B("OnSecondLevel", &U::OnSecondLevel),
    I("UniqueUser", &U::UniqueUser),
    B("FishingFly", &U::FishingFly),
    B("MusicOn", &U::MusicOn),
    B("Use360Movement", &U::Use360Movement),
    B("IntroCompleted", &U::IntroCompleted),
    B("IsInBalloon", &U::IsInBalloon),
    B("Hardcore", &U::Hardcore),
    B("HasTeleportedOnce", &U::HasTeleportedOnce),
    B("GameCompletedOnce", &U::GameCompletedOnce),
    B("GameIsComplete", &U::GameIsComplete),
    B("FirstManaPotionDrank", &U::FirstManaPotionDrank),
    B("DidShowHandForBalloon", &U::DidShowHandForBalloon),
    B("MinimapTutorialIcon", &U::MinimapTutorialIcon),
    I("Language", &U::Language),
    I("RateState", &U::RateState),
    I("FoodItem", &U::FoodItem),
};
// Stops the build when a row is added or lost without this number being changed too, since a
// missing row would silently drop a field from the save.
static_assert(std::size(kAttrs) == 87);

// Numbers are read as the C library reads a leading decimal integer (spaces, a sign, digits), held
// within the type instead of overflowing.
int readInt(const char* text) {
    errno = 0;
    long long v = std::strtoll(text, nullptr, 10);
    // strtoll holds values beyond 64 bits at its own limits, and these tests then narrow to int.
    // "3000000000" gives 2147483647, "12abc" gives 12, and text without digits gives 0.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

int64_t readI64(const char* text) { return std::strtoll(text, nullptr, 10); }

// Unsigned on every ABI: the server's player ids use all 64 bits.
uint64_t readU64(const char* text) {
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
    // strtoull accepts a minus sign and wraps, turning "-1" into the largest 64-bit value, so
    // negative text is answered with 0 first.
    if (*text == '-') return 0;
    return std::strtoull(text, nullptr, 10);
}

// Limits the name to kMapNameMax bytes; strnlen stops earlier at the terminating zero of a shorter
// one.
std::string cutMapName(const char* text) { return std::string(text, strnlen(text, c_UserData::kMapNameMax)); }

// At most `max` bytes, not splitting a UTF-8 sequence.
std::string cutText(const std::string& text, size_t max) {
    if (text.size() <= max) return text;
    // text[n] is the first byte to be dropped. While it is a continuation byte (binary 10xxxxxx)
    // the cut moves back to the start of that character. With max 4, "abc" followed by a two-byte
    // letter has a continuation byte at index 4, so n becomes 3 and "abc" is left.
    size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}

// Null when the attribute is missing; callers must test before reading a value.
rapidxml::xml_attribute<>* attr(rapidxml::xml_node<>* node, const char* name) { return node->first_attribute(name); }

// rapidxml keeps pointers to names and values and does not copy them. Values are therefore copied
// into the document's own memory, while names are passed as they are and must outlive the
// document, as the string literals used here do.
class Writer {
public:
    explicit Writer(rapidxml::xml_document<>& doc) : m_doc(doc) {}
    rapidxml::xml_node<>* element(rapidxml::xml_node<>* parent, const char* name) {
        auto* node = m_doc.allocate_node(rapidxml::node_element, name);
        parent->append_node(node);
        return node;
    }
    void text(rapidxml::xml_node<>* node, const char* name, const std::string& value) {
        // The extra byte copies the terminating zero. It matters for an empty value, because a
        // size of 0 makes rapidxml measure the string itself.
        char* v = m_doc.allocate_string(value.c_str(), value.size() + 1);
        node->append_attribute(m_doc.allocate_attribute(name, v, 0, value.size()));
    }
    void format(rapidxml::xml_node<>* node, const char* name, const char* fmt, ...)
        __attribute__((format(printf, 4, 5))) {
        // Large enough for the longest "%lf": the biggest double needs 309 digits, a point, 6
        // decimals and a sign, 317 characters in all.
        char buffer[400];
        va_list args;
        va_start(args, fmt);
        int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
        va_end(args);
        if (n < 0) n = 0;
        // vsnprintf returns the length it would have needed, which can exceed the buffer; without
        // this cut the copy below would read past its end.
        if (n > static_cast<int>(sizeof buffer) - 1) n = sizeof buffer - 1;
        char* v = m_doc.allocate_string(buffer, static_cast<size_t>(n) + 1);
        node->append_attribute(m_doc.allocate_attribute(name, v, 0, static_cast<size_t>(n)));
    }

private:
    rapidxml::xml_document<>& m_doc;
};

}  // namespace

// The caller owns the returned text and must free it with delete[]. The length does not count the
// terminating zero.
char* c_UserData::GenerateXML(int& length) const {
    // On the heap: the document is large (its first memory block lives inside it).
    auto owned = std::make_unique<rapidxml::xml_document<>>();
    rapidxml::xml_document<>& doc = *owned;
    Writer w(doc);
    auto* decl = doc.allocate_node(rapidxml::node_declaration);
    decl->append_attribute(doc.allocate_attribute("version", "1.0"));
    doc.append_node(decl);
    auto* root = w.element(&doc, "root");

    auto* user = w.element(root, "UserData");
    for (const Attr& a : kAttrs) {
        switch (a.kind) {
            case Kind::Int: w.format(user, a.name, "%i", this->*a.i); break;
            case Kind::Bool: w.text(user, a.name, this->*a.b ? "true" : "false"); break;
            // Six decimals are written, so a double comes back rounded: 1.23456789 is read as
            // 1.234568.
            case Kind::Double: w.format(user, a.name, "%lf", this->*a.d); break;
            case Kind::MapName:
            case Kind::Text: w.text(user, a.name, this->*a.s); break;
            case Kind::U64: w.format(user, a.name, "%" PRIu64, NetorkPlayerID); break;
            // Written as the unsigned decimal of the 64-bit value, as it always was.
            case Kind::I64: w.format(user, a.name, "%" PRIu64, static_cast<uint64_t>(LastBackup)); break;
        }
    }

    auto* equipment = w.element(root, "Equipment");
    const c_Chest* chest = Equipment.get();
    static const c_Chest kNone(1, 0);
    // Without a chest a fixed one is written, so the "Equipment" element and its attributes are
    // present either way.
    if (!chest) chest = &kNone;
    w.format(equipment, "BagItemID", "%i", chest->BagItemID);
    w.format(equipment, "BagSize", "%i", chest->Size());
    w.format(equipment, "Coin", "%i", chest->Coin);
    w.format(equipment, "PosX", "%i", chest->PosX);
    w.format(equipment, "PosY", "%i", chest->PosY);
    w.text(equipment, "Map", chest->Map);
    w.format(equipment, "Type", "%i", chest->Type);
    // Empty slots are written as well. An "Item" carries no slot number and ParseXML goes by
    // position, so leaving one out would move all later items forward.
    for (int slot = 0; slot < chest->Size(); ++slot) {
        auto* item = w.element(equipment, "Item");
        w.format(item, "ItemID", "%i", chest->m_Items[static_cast<size_t>(slot)]);
        w.format(item, "Nb", "%i", chest->m_Amounts[static_cast<size_t>(slot)]);
    }

    auto* pins = w.element(root, "MiniMapPins");
    for (const MiniMapPin& pin : MiniMapPins) {
        auto* node = w.element(pins, "MiniMapPin");
        w.format(node, "Color", "%i", pin.Color);
        w.format(node, "PosX", "%i", pin.PosX);
        w.format(node, "PosY", "%i", pin.PosY);
        // At most 399 bytes of the text are written, cut between characters.
        w.text(node, "Text", cutText(pin.Text, 399));
    }

    std::string printed;
    printed.reserve(4096 + MiniMapPins.size() * 128);
    rapidxml::print(std::back_inserter(printed), doc);
    char* out = new char[printed.size() + 1];
    std::memcpy(out, printed.data(), printed.size());
    out[printed.size()] = '\0';
    length = static_cast<int>(printed.size());
    return out;
}

bool c_UserData::ParseXML(const char* text, int length) {
    if (!text || length < 0) return false;
    // Parsing in place changes the text, and the nodes then point into it. The caller's text is
    // const, so a private copy with a terminating zero is used, and it has to live as long as the
    // document.
    std::vector<char> copy(text, text + length);
    copy.push_back('\0');
    auto owned = std::make_unique<rapidxml::xml_document<>>();
    rapidxml::xml_document<>& doc = *owned;
    try {
        c_XmlText::ParseInPlace(doc, copy.data(), true);
    } catch (const rapidxml::parse_error&) {
        // Up to the check of "root" no field has been touched, so a false result leaves the object
        // as it was.
        return false;
    }
    rapidxml::xml_node<>* root = doc.first_node("root");
    if (!root) return false;

    if (rapidxml::xml_node<>* user = root->first_node("UserData")) {
        for (const Attr& a : kAttrs) {
            rapidxml::xml_attribute<>* at = attr(user, a.name);
            // Skipping the row here preserves the value set by Init, for example GameNumber in a
            // save that lacks it.
            if (!at && a.absent == Absent::Keep) continue;
            const char* v = at ? at->value() : "";
            switch (a.kind) {
                case Kind::Int: this->*a.i = at ? readInt(v) : (a.absent == Absent::MinusOne ? -1 : 0); break;
                // Only the exact text "true" counts; "True" and "1" give false.
                case Kind::Bool: this->*a.b = at && std::strcmp(v, "true") == 0; break;
                case Kind::Double: this->*a.d = at ? std::strtod(v, nullptr) : 0.0; break;
                case Kind::MapName: this->*a.s = cutMapName(v); break;
                // Uses the attribute without a null test, which holds because the Text row in the
                // table is marked Keep and was skipped above when absent. A Text row with another
                // rule would dereference null here.
                case Kind::Text: this->*a.s = std::string(v, at->value_size()); break;
                case Kind::U64: NetorkPlayerID = readU64(v); break;
                case Kind::I64: LastBackup = at ? readI64(v) : 0; break;
            }
        }
    }

    // The chest must already exist; without one the whole section is passed over.
    if (rapidxml::xml_node<>* equipment = root->first_node("Equipment"); equipment && Equipment) {
        auto num = [&](const char* name) {
            rapidxml::xml_attribute<>* at = attr(equipment, name);
            return at ? readInt(at->value()) : 0;
        };
        const int coin = num("Coin"), posX = num("PosX"), posY = num("PosY"), type = num("Type");
        // The position is taken over together with the map name; without "Map" all three keep
        // their old values.
        if (rapidxml::xml_attribute<>* map = attr(equipment, "Map")) {
            Equipment->Map = cutMapName(map->value());
            Equipment->PosX = posX;
            Equipment->PosY = posY;
        }
        Equipment->Type = type;
        // The saved coins are added to those the chest already holds, and the sum is kept within
        // 0..INT_MAX: 50 held and 100 saved give 150. Reading the same text twice would count them
        // twice.
        long long sum = static_cast<long long>(Equipment->Coin) + coin;
        Equipment->Coin = sum < 0 ? 0 : (sum > INT_MAX ? INT_MAX : static_cast<int>(sum));
        int slot = 0;
        // The size of the existing chest is the limit, so surplus items in the text are ignored.
        for (rapidxml::xml_node<>* item = equipment->first_node(); item && slot < Equipment->Size();
             item = item->next_sibling()) {
            // Other nodes are skipped without using up a slot, which keeps the items aligned with
            // their positions.
            if (item->type() != rapidxml::node_element || std::strcmp(item->name(), "Item") != 0) continue;
            rapidxml::xml_attribute<>* id = attr(item, "ItemID");
            rapidxml::xml_attribute<>* nb = attr(item, "Nb");
            // A missing id or amount is passed on as 0, so an incomplete item still takes its
            // slot.
            Equipment->AddItem(id ? readInt(id->value()) : 0, nb ? readInt(nb->value()) : 0, slot);
            ++slot;
        }
    }

    if (rapidxml::xml_node<>* pins = root->first_node("MiniMapPins")) {
        for (rapidxml::xml_node<>* node = pins->first_node("MiniMapPin"); node;
             node = node->next_sibling("MiniMapPin")) {
            // Attributes that are absent leave the pin's own defaults in place.
            MiniMapPin pin;
            if (auto* a = attr(node, "Color")) pin.Color = readInt(a->value());
            if (auto* a = attr(node, "PosX")) pin.PosX = readInt(a->value());
            if (auto* a = attr(node, "PosY")) pin.PosY = readInt(a->value());
            if (auto* a = attr(node, "Text")) pin.Text.assign(a->value(), a->value_size());
            // Appended to the pins already present, so a caller replacing a state must clear the
            // list first.
            MiniMapPins.push_back(std::move(pin));
        }
    }
    // Success means the text parsed and had a "root"; any of the three sections may have been
    // absent.
    return true;
}
