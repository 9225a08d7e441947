// Every shipped data file loads, and everything it names exists: each image in a loaded sheet, each
// font, each sound file (and the mono twin of each music), each text key in every language.
//
// The checks are table-driven: kCatalogues says which files are of which kind and which checker reads
// them; kCodeNames lists what the code itself asks for by name. Later catalogues (maps, objects,
// monsters, ...) add their rows to both tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <rapidxml.hpp>

#include "audio/AudioHeader.h"
#include "backends/null/NullPlatform.h"
#include "base/Director.h"
#include "base/Log.h"
#include "app/Vantor.h"
#include "core/c_ClippingNode.h"
#include "core/c_DataFile.h"
#include "core/c_Localization.h"
#include "core/c_Resources.h"
#include "core/c_Sprite.h"
#include "core/ui/c_InterfaceLabel.h"
#include "core/ui/c_InterfaceTouch.h"
#include "core/ui/c_Interface.h"
#include "game/c_CatalogueReader.h"
#include "game/c_Game.h"
#include "game/c_HelpList.h"
#include "game/c_MonsterList.h"
#include "game/c_NPC.h"
#include "game/c_ObjectList.h"
#include "game/c_Quest.h"
#include "game/c_RecipeList.h"
#include "game/c_TutorialList.h"
#include "screens/hud/c_MainInterface.h"
#include "platform/Application.h"
#include "platform/FileUtils.h"
#include "render/SheetPlist.h"
#include "render/Sprite.h"
#include "render/SpriteFrameCache.h"

namespace {

namespace fs = std::filesystem;
const fs::path kRoot = VANTOR_ASSET_DIR;

std::string ReadFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), {});
}

// What every check can look things up in.
struct Shipped {
    std::map<std::string, std::string> frameSheet;        // frame name -> the sheet that holds it
    std::map<std::string, std::set<std::string>> texts;   // language element -> keys
    std::map<std::string, std::pair<size_t, std::string>> longestText;  // key -> its longest text's bytes, language
    std::vector<std::string> problems;

    // What the map checks need of each shipped map, read by a plain walk of its file.
    struct Map {
        int w = 0, h = 0;
        std::vector<int> block;          // by cell: the base tile's block kind
        std::vector<std::string> tile;   // by cell: the base tile's name
        std::set<int> exits, npcs;       // cells
        bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
        // A cell the player can stand on: walkable ground, no NPC, not an exit.
        bool standable(int x, int y) const {
            const int i = y * w + x;
            return inside(x, y) && block[static_cast<size_t>(i)] == 0 && !npcs.count(i) && !exits.count(i);
        }
    };
    std::map<std::string, Map> maps;  // by map name

    void problem(const std::string& p) { problems.push_back(p); }

    bool image(const std::string& name) const { return c_Resources::IsImageExist(name.c_str()); }
    static bool font(const std::string& name) { return fs::exists(kRoot / "tolm_fonts" / (name + ".fnt")); }
    bool textKey(const std::string& key) const {
        if (texts.empty()) return false;
        for (const auto& [lang, keys] : texts)
            if (!keys.count(key)) return false;
        return true;
    }
    // The languages without a key, for a report.
    std::string languagesLacking(const std::string& key) const {
        std::string out;
        size_t lacking = 0;
        for (const auto& [lang, keys] : texts)
            if (!keys.count(key)) {
                out += " " + lang;
                ++lacking;
            }
        return lacking == texts.size() ? " every language" : out;
    }
    bool sound(const std::string& path, std::string& why) const {
        std::string data = ReadFile(kRoot / path);
        if (data.empty()) {
            why = "missing";
            return false;
        }
        vx::AudioHeader h;
        return vx::readAudioHeader(reinterpret_cast<const uint8_t*>(data.data()), data.size(), h, &why);
    }
};

using Checker = std::function<void(Shipped&, const std::string& file, rapidxml::xml_node<>* root)>;

// Sounds under root > resources > sounds: the file and, for music, its mono twin.
void CheckSounds(Shipped& s, const std::string& file, rapidxml::xml_node<>* root) {
    auto* res = root->first_node("resources");
    auto* sounds = res ? res->first_node("sounds") : nullptr;
    for (auto* e = sounds ? sounds->first_node() : nullptr; e; e = e->next_sibling()) {
        auto* name = e->first_attribute("name");
        auto* path = e->first_attribute("path");
        if (!name || !path) {
            s.problem(file + ": a sound without name or path");
            continue;
        }
        std::string why;
        if (!s.sound(path->value(), why)) s.problem(file + ": sound " + name->value() + " (" + path->value() + "): " + why);
        std::string p = path->value();
        if (std::string(name->value()).find("music_") != std::string::npos && p.size() > 4) {
            const std::string mono = p.substr(0, p.size() - 4) + "_mono.ogg";
            if (!s.sound(mono, why)) s.problem(file + ": music " + name->value() + " has no mono twin " + mono);
        }
    }
}

// The codes of the languages the game ships.
constexpr int kLanguageCodes[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 11, 14, 15, 20, 21};

// The screens every layout must fit, in points: the smallest the scales meet at interface scale 1,
// the common phone, tablet and TV sizes (1920x1080 and 3840x2160 come to 960x540 at scales 2 and
// 4), and the tall 20:9 phone held sideways, which the scales show at interface scale 2 as
// 1200x540. The game runs in landscape: its scales and its tile view assume a screen wider than
// high.
struct ScreenSize {
    int width, height;
    const char* what;
};
const ScreenSize kScreenSizes[] = {
    {800, 480, "small phone"},  {960, 540, "small phone"},  {1024, 768, "small tablet"},
    {1280, 720, "phone"},       {1600, 720, "tall phone"},  {1920, 1080, "phone"},
    {2400, 1080, "tall phone"}, {2560, 1440, "tablet"},     {3840, 2160, "TV"},
};

// The kinds of message the message box shows (an item's icon needs the gameplay scene; a spell's
// takes the same place).
struct MessageForm {
    const char* what;
    const char* text;
    int spell;
    bool large, raised;
};
const MessageForm kMessageForms[] = {
    {"a one-line message", "Not enough magic.", -1, false, false},
    {"a raised message", "Not enough magic.", -1, false, true},
    {"a long message",
     "A message long enough to need a second line in the box: it tells what happened and what to do about it, "
     "and it goes on a little more.",
     -1, false, false},
    {"a spell message", "The heat spell warms you.", 8, false, false},
    {"a large spell message", "The heat spell warms you.", 8, true, false},
};

// A widget's rectangle on the screen, top-down (y from the top edge), as "x,y wxh".
struct ScreenRect {
    float left, top, right, bottom;
    bool empty() const { return right <= left || bottom <= top; }
    ScreenRect clippedTo(const ScreenRect& o) const {
        return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
    }
    std::string text() const {
        auto n = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
        return n(left) + "," + n(top) + " " + n(right - left) + "x" + n(bottom - top);
    }
};

ScreenRect OnScreen(const vx::Affine& toWorld, const vx::Size& content, float screenHeight) {
    const vx::Rect r = toWorld.applyRect({0, 0, content.width, content.height});
    return {r.minX(), screenHeight - r.maxY(), r.maxX(), screenHeight - r.minY()};
}

// A clipper's window on the screen: its stencil's rectangle. False for a stencil without a size of
// its own (the round one is a drawing).
bool ClipWindow(const c_ClippingNode& clipper, float screenHeight, ScreenRect& window) {
    const vx::Node* stencil = clipper.getStencil();
    if (!stencil || stencil->getContentSize().width <= 0 || stencil->getContentSize().height <= 0) return false;
    window = OnScreen(clipper.getNodeToWorldTransform() * stencil->getNodeToParentTransform(),
                      stencil->getContentSize(), screenHeight);
    return true;
}

// The part of a picture that has pixels: a sheet frame is trimmed to them, and a picture drawn on a
// larger clear canvas (the joystick's) shows only that part.
ScreenRect Painted(const vx::Node& widget, float screenHeight) {
    const auto* sprite = dynamic_cast<const vx::Sprite*>(&widget);
    const vx::SpriteFrame* frame = sprite ? sprite->getSpriteFrame() : nullptr;
    if (!frame || frame->getOriginalSize().width <= 0) return OnScreen(widget.getNodeToWorldTransform(), widget.getContentSize(), screenHeight);
    const vx::Size source = frame->getOriginalSize();
    vx::Size trimmed = frame->getRect().size;
    if (frame->isRotated()) std::swap(trimmed.width, trimmed.height);
    const float sx = widget.getContentSize().width / source.width, sy = widget.getContentSize().height / source.height;
    const float left = (source.width - trimmed.width) / 2 + frame->getOffset().x;
    const float bottom = (source.height - trimmed.height) / 2 + frame->getOffset().y;
    const vx::Rect r = widget.getNodeToWorldTransform().applyRect({left * sx, bottom * sy, trimmed.width * sx, trimmed.height * sy});
    return {r.minX(), screenHeight - r.maxY(), r.maxX(), screenHeight - r.minY()};
}

// What of a widget shows: the part inside its clipper's window (the whole widget when the window is
// not known); `painted`: only its pixels, else the whole rectangle that takes touches.
ScreenRect Shown(const vx::Node& widget, float screenHeight, bool painted = false) {
    ScreenRect r = painted ? Painted(widget, screenHeight)
                           : OnScreen(widget.getNodeToWorldTransform(), widget.getContentSize(), screenHeight);
    ScreenRect window;
    for (const vx::Node* p = widget.getParent(); p; p = p->getParent())
        if (const auto* clipper = dynamic_cast<const c_ClippingNode*>(p))
            if (ClipWindow(*clipper, screenHeight, window)) r = r.clippedTo(window);
    return r;
}

// A button acts on a touch when it has an action other than "donothing": a button without an action
// never takes a touch, and "donothing" is a backdrop (a panel) that only keeps touches from what lies
// under it, so a close button on its corner or a row over a list window is meant to lie on it.
bool Acts(const c_InterfaceTouch& b) { return b.HasAction() && std::string(b.Action()) != "donothing"; }

// Half a point of slack for rounding: a full-screen picture ends exactly on the edge.
constexpr float kSlack = 0.5f;

// Every widget (hidden ones too: tooltips and the message box show later) lies inside the visible
// area, counting only what its clipper lets show; no two buttons that act on a touch overlap (the
// later one would take every touch meant for the earlier). Copies of one tiled button share its
// name and are not compared with each other. `textsOnly`: only the texts (for another language);
// `shownOnly`: only the widgets shown now (what a message hides keeps no meaningful place).
std::vector<std::string> PlacementProblems(const c_Interface& screen, const ScreenSize& size, bool textsOnly,
                                           bool shownOnly = false) {
    std::vector<std::string> problems;
    const auto W = static_cast<float>(size.width), H = static_cast<float>(size.height);
    auto leaves = [&](const ScreenRect& r) {
        return r.left < -kSlack || r.top < -kSlack || r.right > W + kSlack || r.bottom > H + kSlack;
    };
    auto check = [&](const vx::Node& widget, const char* kind) {
        if (shownOnly && !widget.isVisible()) return;
        const ScreenRect r = Shown(widget, H, true);
        if (r.empty()) return;  // scrolled out of its window
        if (leaves(r))
            problems.push_back(std::string(kind) + " \"" + widget.getName() + "\" at " + r.text() +
                               " leaves the screen");
    };
    for (const c_InterfaceLabel* l : screen.m_Labels) check(*l, "text");
    if (textsOnly) return problems;
    for (const c_ClippingNode* c : screen.m_Clippers) {
        ScreenRect window;
        if (ClipWindow(*c, H, window) && leaves(window))
            problems.push_back("clipper \"" + c->getName() + "\" at " + window.text() + " leaves the screen");
    }
    for (const c_InterfaceTouch* b : screen.m_Buttons) check(*b, "button");
    for (size_t i = 0; i < screen.m_Buttons.size(); ++i) {
        const c_InterfaceTouch& a = *screen.m_Buttons[i];
        if (!Acts(a) || (shownOnly && !a.isVisible())) continue;
        const ScreenRect ra = Shown(a, H);
        for (size_t j = i + 1; j < screen.m_Buttons.size(); ++j) {
            const c_InterfaceTouch& b = *screen.m_Buttons[j];
            if (!Acts(b) || (shownOnly && !b.isVisible()) || a.getName() == b.getName()) continue;
            const ScreenRect both = ra.clippedTo(Shown(b, H));
            if (!both.empty() && both.right - both.left > kSlack && both.bottom - both.top > kSlack)
                problems.push_back("button \"" + b.getName() + "\" lies over button \"" + a.getName() + "\" at " +
                                   both.text());
        }
    }
    return problems;
}

// A screen's layout: every image, font, text key and parent clipper it names; and it builds cleanly.
void CheckLayout(Shipped& s, const std::string& file, rapidxml::xml_node<>* root) {
    CheckSounds(s, file, root);
    std::set<std::string> clippers;
    auto widget = [&](rapidxml::xml_node<>* e, bool inTexts) {
        const std::string kind = inTexts ? "text" : e->name();
        auto attr = [&](const char* a) -> std::string {
            auto* x = e->first_attribute(a);
            return x ? x->value() : "";
        };
        const std::string where = file + ": <" + std::string(e->name()) + " name=\"" + attr("name") + "\">";
        if (kind == "button" || kind == "clipper") {
            if (!s.image(attr("resource"))) s.problem(where + " image \"" + attr("resource") + "\" is in no sheet");
        }
        if (kind == "text") {
            if (!Shipped::font(attr("font"))) s.problem(where + " font \"" + attr("font") + "\" is not shipped");
            if (!s.textKey(attr("label"))) s.problem(where + " text key \"" + attr("label") + "\" is missing");
        }
        if (kind == "clipper") clippers.insert(attr("name"));
        if (!attr("parent").empty() && !clippers.count(attr("parent")))
            s.problem(where + " parent \"" + attr("parent") + "\" is no earlier clipper");
    };
    if (auto* buttons = root->first_node("buttons"))
        for (auto* e = buttons->first_node(); e; e = e->next_sibling()) widget(e, false);
    if (auto* texts = root->first_node("texts"))
        for (auto* e = texts->first_node(); e; e = e->next_sibling()) widget(e, true);

    // Built for real on every screen the game supports: nothing skipped, no image missing, and
    // everything where a player can see and touch it.
    const std::string screen = fs::path(file).stem().string();
    // Texts in every language: a longer translation takes more lines.
    c_Localization texts;
    c_Localization* previousTexts = g_Localization;
    g_Localization = &texts;
    for (const ScreenSize& size : kScreenSizes) {
        vx::Director::getInstance()->setFrameSize(static_cast<float>(size.width), static_cast<float>(size.height));
        Vantor::CalculateScales();
        const std::string at = file + " at " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                               " (" + size.what + ", interface scale " + std::to_string(g_GlobalScalingInterface) +
                               ")";
        for (int language : kLanguageCodes) {
            vx::Application::instance().setPlatform(std::make_unique<vx::NullPlatform>(language));
            texts.Load(language);
            vx::Journal::get("stats").clear();
            // The HUD places much of its layout by the screen's size: judged as the game shows it.
            vx::RefPtr<c_Interface> built(screen == "interface"
                                              ? static_cast<c_Interface*>(vx::makeAuto<c_MainInterface>(screen.c_str()))
                                              : vx::makeAuto<c_Interface>(screen.c_str()));
            built->init(0, 0);
            const bool first = language == kLanguageCodes[0];
            if (first)
                for (const auto& line : vx::Journal::get("stats").lines()) s.problem(at + ": " + line);
            const std::string in = first ? "" : std::string(" in ") + c_Localization::LanguageElement(language);
            for (const std::string& p : PlacementProblems(*built, size, !first)) s.problem(at + in + ": " + p);
            if (!first || !built->FindLabel("Explanation")) continue;
            // The message box moves and changes its picture for each kind of message.
            for (const MessageForm& m : kMessageForms) {
                built->SetExplanation(m.text, -1, m.spell, m.large, m.raised);
                for (const std::string& p : PlacementProblems(*built, size, false, true))
                    s.problem(at + " showing " + m.what + ": " + p);
            }
        }
    }
    vx::Application::instance().setPlatform(nullptr);
    g_Localization = previousTexts;
}

// The sounds the game data file registers.
std::set<std::string> RegisteredSounds() {
    std::set<std::string> names;
    char* text = c_DataFile::Load("tolm_scenes/game.data");
    rapidxml::xml_document<> doc;
    try {
        doc.parse<0>(text);
        auto* root = doc.first_node("root");
        auto* res = root ? root->first_node("resources") : nullptr;
        auto* sounds = res ? res->first_node("sounds") : nullptr;
        for (auto* e = sounds ? sounds->first_node() : nullptr; e; e = e->next_sibling())
            if (auto* name = e->first_attribute("name")) names.insert(name->value());
    } catch (const rapidxml::parse_error&) {
    }
    delete[] text;
    return names;
}

// The dialog box shows a quest text through a buffer of 1,000 bytes.
constexpr size_t kMaxQuestTextBytes = 999;

// A catalogue read by the gameplay scene's own reader (the objects first, which the others name):
// it reads without a single report, and every image, sound and text key its records name exists (a
// missing key reads " " in the game).
void CheckCatalogue(Shipped& s, const std::string& file, rapidxml::xml_node<>*) {
    vx::Journal::get("stats").clear();
    vx::RefPtr<c_Game> game(vx::makeAuto<c_Game>("game"));
    c_Game* previous = g_Game;
    g_Game = game.get();
    auto read = [&](const char* name, void (c_Game::*reader)(c_CatalogueReader&)) {
        c_CatalogueReader r(name);
        if (!r.LoadFile()) s.problem(std::string(name) + ": does not load");
        (game.get()->*reader)(r);
    };
    read("tolm_scenes/objects.data", &c_Game::ReadObjects);
    const std::string name = fs::path(file).filename().string();
    if (name == "monsters.data") read("tolm_scenes/monsters.data", &c_Game::ReadMonsters);
    if (name == "NPC.data") read("tolm_scenes/NPC.data", &c_Game::ReadNPCs);
    if (name == "tutorial.data") read("tolm_scenes/tutorial.data", &c_Game::ReadTutorials);
    if (name == "help.data") read("tolm_scenes/help.data", &c_Game::ReadHelp);
    for (const auto& line : vx::Journal::get("stats").lines()) s.problem(file + " reads with a report: " + line);

    auto image = [&](const std::string& what, const std::string& picture) {
        if (!s.image(picture)) s.problem(file + ": " + what + " image \"" + picture + "\" is in no sheet");
    };
    const std::set<std::string> sounds = RegisteredSounds();
    auto sound = [&](const std::string& what, const std::string& sound) {
        if (!sound.empty() && !sounds.count(sound))
            s.problem(file + ": " + what + " sound \"" + sound + "\" is not registered by the game data file");
    };
    // Empty keys are optional texts the record leaves out (a description, a title).
    auto text = [&](const std::string& what, const std::string& key) {
        if (!key.empty() && !s.textKey(key))
            s.problem(file + ": " + what + " text key \"" + key + "\" is missing in" +
                      s.languagesLacking(key));
    };
    auto keyOf = [](const std::unique_ptr<std::string>& key) { return key ? *key : std::string(); };
    if (name == "objects.data") {
        if (game->m_Objects.empty()) s.problem(file + ": no objects");
        for (const auto& [id, o] : game->m_Objects) {
            const std::string what = "object " + std::to_string(id);
            image(what, o->Resource);
            if (!o->ResourceIcon.empty()) image(what, o->ResourceIcon);
            if (o->offsetX || o->offsetY) image(what, o->Resource + "_oy");
            text(what + " name", o->Label);
            text(what + " description", o->description);
        }
        for (const c_RecipeList* r : game->m_Recipes)
            text("plan " + std::to_string(r->id) + " name", r->name);
    }
    if (name == "monsters.data") {
        if (game->m_Monsters.empty()) s.problem(file + ": no monsters");
        for (const auto& [id, m] : game->m_Monsters) {
            const std::string what = "monster " + std::to_string(id);
            for (int facing = 0; facing < 4; ++facing) {
                image(what, m->GetResource(facing));
                image(what, m->GetResourceMoving(facing));
            }
            sound(what, m->attacksound);
            sound(what, m->movesound);
            text(what + " name", m->Label);
        }
    }
    if (name == "NPC.data") {
        if (game->m_NPCs.empty()) s.problem(file + ": no NPCs");
        for (const c_NPC* n : game->m_NPCs) {
            for (const std::string& r : {n->Resource, n->SecondResource}) {
                if (r.empty()) continue;
                for (const char* half : {"_B", "_T", "_B_small", "_T_small", "_face"})
                    image("NPC " + std::to_string(n->id), r + half);
            }
            text("NPC " + std::to_string(n->id) + " name", n->Name);
        }
        if (game->m_Quests.empty()) s.problem(file + ": no quests");
        for (const auto& [id, q] : game->m_Quests) {
            const std::string what = "quest " + std::to_string(id);
            text(what, q->Text);
            text(what + " title", keyOf(q->name));
            // The suffixed key, when there is one, is what the game shows.
            for (const std::string& key : {q->Text, q->Text + c_Localization::kKeySuffix}) {
                const auto& [bytes, lang] = s.longestText[key];
                if (bytes > kMaxQuestTextBytes)
                    s.problem(file + ": " + what + " text \"" + key + "\" has " + std::to_string(bytes) +
                              " bytes in " + lang + ", more than the dialog box shows (" +
                              std::to_string(kMaxQuestTextBytes) + ")");
            }
        }
    }
    if (name == "tutorial.data") {
        if (game->m_Tutorials.empty()) s.problem(file + ": no tutorial pages");
        for (const c_TutorialList* t : game->m_Tutorials)
            text("tutorial " + std::to_string(t->m_Id), t->m_TextKey);
    }
    if (name == "help.data") {
        if (game->m_Helps.empty()) s.problem(file + ": no hints");
        for (const auto& [id, h] : game->m_Helps) {
            text("hint " + std::to_string(id) + " list line", keyOf(h->m_Text1));
            text("hint " + std::to_string(id) + " popup", keyOf(h->m_Text2));
        }
    }
    g_Game = previous;
}

int IntAttr(rapidxml::xml_node<>* e, const char* name, int fallback) {
    auto* a = e ? e->first_attribute(name) : nullptr;
    return a ? std::atoi(a->value()) : fallback;
}
std::string TextAttr(rapidxml::xml_node<>* e, const char* name) {
    auto* a = e ? e->first_attribute(name) : nullptr;
    return a ? a->value() : "";
}

// The image a tile name shows: "tile_N" shows "N"; a name not starting with 't' shows itself.
std::string TileImage(const std::string& name) {
    return !name.empty() && name[0] == 't' ? name.substr(std::min<size_t>(5, name.size())) : name;
}

// Every map file under tolm_maps, summarised for the checks across maps.
void ReadMaps(Shipped& s) {
    const fs::path dir = kRoot / "tolm_scenes" / "tolm_maps";
    if (!fs::is_directory(dir)) return;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().extension() != ".data") continue;
        const std::string rel = fs::relative(e.path(), kRoot).generic_string();
        char* text = c_DataFile::Load(rel.c_str());
        rapidxml::xml_document<> doc;
        try {
            doc.parse<0>(text);
            Shipped::Map m;
            auto* root = doc.first_node("root");
            auto* tiles = root ? root->first_node("tiles") : nullptr;
            m.w = IntAttr(tiles, "sizeX", 0);
            m.h = IntAttr(tiles, "sizeY", 0);
            for (auto* t = tiles ? tiles->first_node("tile") : nullptr; t; t = t->next_sibling("tile")) {
                m.block.push_back(IntAttr(t, "block", 0));
                m.tile.push_back(TextAttr(t, "name"));
            }
            if (m.w <= 0 || m.h <= 0 || m.block.size() != static_cast<size_t>(m.w) * static_cast<size_t>(m.h))
                s.problem(rel + ": " + std::to_string(m.block.size()) + " tiles for a " + std::to_string(m.w) + "x" +
                          std::to_string(m.h) + " grid");
            else {
                auto cells = [&](const char* section, const char* child, std::set<int>& into) {
                    auto* sec = root->first_node(section);
                    for (auto* c = sec ? sec->first_node(child) : nullptr; c; c = c->next_sibling(child)) {
                        const int x = IntAttr(c, "x", 0), y = IntAttr(c, "y", 0);
                        if (!m.inside(x, y))
                            s.problem(rel + ": <" + child + "> on (" + std::to_string(x) + "," + std::to_string(y) +
                                      ") outside the grid");
                        else
                            into.insert(y * m.w + x);
                    }
                };
                cells("transitions", "transition", m.exits);
                cells("NPCs", "NPC", m.npcs);
            }
            s.maps[e.path().stem().string()] = std::move(m);
        } catch (const rapidxml::parse_error& err) {
            s.problem(rel + ": " + err.what());
        }
        delete[] text;
    }
}

// The object and NPC catalogues, read by the gameplay scene's own reader.
vx::RefPtr<c_Game> ReadObjectsAndNPCs() {
    vx::RefPtr<c_Game> game(vx::makeAuto<c_Game>("game"));
    c_Game* previous = g_Game;
    g_Game = game.get();
    for (auto [name, reader] : {std::pair{"tolm_scenes/objects.data", &c_Game::ReadObjects},
                                std::pair{"tolm_scenes/NPC.data", &c_Game::ReadNPCs}}) {
        c_CatalogueReader r(name);
        r.LoadFile();
        (game.get()->*reader)(r);
    }
    g_Game = previous;
    return game;
}

// A map file: the sounds it registers, and everything it names: each tile, sign, badge, seed and NPC
// image in a loaded sheet, each sound and music registered, each exit and light respawn point on a
// shipped map's cell that the player can stand on.
void CheckMap(Shipped& s, const std::string& file, rapidxml::xml_node<>* root) {
    CheckSounds(s, file, root);
    std::set<std::string> sounds = RegisteredSounds();
    if (auto* res = root->first_node("resources"))
        if (auto* list = res->first_node("sounds"))
            for (auto* e = list->first_node(); e; e = e->next_sibling()) sounds.insert(TextAttr(e, "name"));
    const vx::RefPtr<c_Game> game = ReadObjectsAndNPCs();
    auto image = [&](const std::string& what, const std::string& picture) {
        if (!s.image(picture)) s.problem(file + ": " + what + " image \"" + picture + "\" is in no sheet");
    };
    auto sound = [&](const std::string& what, const std::string& name) {
        if (!name.empty() && !sounds.count(name))
            s.problem(file + ": " + what + " \"" + name + "\" is registered neither by the game data nor by the map");
    };
    auto cell = [](int x, int y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; };
    // A cell on a shipped map where the player arrives.
    auto arrival = [&](const std::string& what, const std::string& map, int x, int y) {
        auto it = s.maps.find(map);
        if (it == s.maps.end())
            s.problem(file + ": " + what + " leads to \"" + map + "\", which is not a shipped map");
        else if (!it->second.standable(x, y))
            s.problem(file + ": " + what + " arrives on " + cell(x, y) + " of " + map +
                      ", which is outside it, blocked, an NPC's or an exit");
    };

    auto* info = root->first_node("MapInfo");
    if (!info || !info->first_attribute("Type")) s.problem(file + ": no MapInfo with a Type");
    if (IntAttr(info, "VolumeDay", 0) <= 0) s.problem(file + ": MapInfo VolumeDay is 0: the map plays no music");
    sound("day music", TextAttr(info, "MusicDay"));
    sound("night music", TextAttr(info, "MusicNight"));
    if (IntAttr(info, "LightRespawnX", 0) != 0)
        arrival("the light respawn point", TextAttr(info, "LightRespawnMap"), IntAttr(info, "LightRespawnX", 0),
                IntAttr(info, "LightRespawnY", 0));
    for (auto* c = info ? info->first_node() : nullptr; c; c = c->next_sibling()) {
        const std::string kind = c->name();
        if (kind == "Sound") sound("sound zone", TextAttr(c, "name"));
        if (kind == "MusicDay") sound("music zone", TextAttr(c, "name"));
        if (kind == "MinimapCrop" && c->first_attribute("Icon")) image("minimap icon", TextAttr(c, "Icon"));
        if (kind == "fish" && !game->m_Objects.count(IntAttr(c, "id", 0)))
            s.problem(file + ": fish " + TextAttr(c, "id") + " is not in the object catalogue");
    }

    const std::string name = fs::path(file).stem().string();
    if (!s.maps.count(name)) return;  // its grid is already reported
    const Shipped::Map& self = s.maps.at(name);
    std::set<std::string> seen;  // each tile image checked once
    bool seeds = false;
    auto tileImages = [&](rapidxml::xml_node<>* t, const std::string& what) {
        const std::string picture = TileImage(TextAttr(t, "name"));
        if (seen.insert(picture).second) image(what, picture);
        if (IntAttr(t, "DoT", 0) && t->first_attribute("DoTAnimation"))
            image(what + " damage", "dot_" + TextAttr(t, "DoTAnimation"));
        seeds = seeds || t->first_attribute("seed");
    };
    if (auto* tiles = root->first_node("tiles"))
        for (auto* t = tiles->first_node("tile"); t; t = t->next_sibling("tile")) tileImages(t, "tile");
    for (const char* section : {"layer2", "conditions"})
        if (auto* sec = root->first_node(section))
            for (auto* t = sec->first_node(); t; t = t->next_sibling())
                tileImages(t, std::string(section) + " tile " + cell(IntAttr(t, "posX", 0), IntAttr(t, "posY", 0)));
    // A seed slot shows the empty bed, and each stage of whatever a seed of the catalogue grows.
    if (seeds) {
        image("seed bed", "2901");
        for (const auto& [id, o] : game->m_Objects)
            for (int stage = 0; o->Plant >= 0 && stage < o->NbSteps; ++stage) {
                const std::string grown = "seed_" + std::to_string(o->Plant) + "_" + std::to_string(stage);
                image("seed " + std::to_string(id), grown);
                image("seed " + std::to_string(id), grown + "_oy");
            }
    }
    if (auto* exits = root->first_node("transitions"))
        for (auto* t = exits->first_node("transition"); t; t = t->next_sibling("transition")) {
            const std::string what = "the exit on " + cell(IntAttr(t, "x", 0), IntAttr(t, "y", 0));
            if (self.inside(IntAttr(t, "x", 0), IntAttr(t, "y", 0)) &&
                self.block[static_cast<size_t>(IntAttr(t, "y", 0) * self.w + IntAttr(t, "x", 0))] != 0)
                s.problem(file + ": " + what + " is on a blocked cell");
            arrival(what, TextAttr(t, "name"), IntAttr(t, "leadToX", 0), IntAttr(t, "leadToY", 0));
            const int level = IntAttr(t, "RequirementLevel", -1);
            if (level >= 1 && level <= 127) image(what + " badge", "Requirement_" + std::to_string(level));
            if (t->first_attribute("MapInfo")) image(what + " sign", TextAttr(t, "MapInfo"));
        }
    if (auto* npcs = root->first_node("NPCs"))
        for (auto* n = npcs->first_node("NPC"); n; n = n->next_sibling("NPC")) {
            const int id = IntAttr(n, "id", 0);
            const std::string what = "NPC " + std::to_string(id) + " on " + cell(IntAttr(n, "x", 0), IntAttr(n, "y", 0));
            if (id < 0 || static_cast<size_t>(id) >= game->m_NPCs.size()) {
                s.problem(file + ": " + what + " is not in the NPC catalogue");
                continue;
            }
            const c_NPC* npc = game->m_NPCs[static_cast<size_t>(id)];
            for (const std::string& r : {npc->Resource, npc->SecondResource})
                for (const char* half : {"_B", "_T", "_B_small", "_T_small"})
                    if (!r.empty()) image(what, r + half);
        }
}

// Files of a folder (relative to the asset root) with a name, or with any name when it is empty.
struct Files {
    std::string folder, name;
    bool matches(const std::string& rel) const {
        const fs::path p(rel);
        return p.parent_path().generic_string() == folder && p.extension() == ".data" &&
               (name.empty() || p.filename().string() == name);
    }
};

struct Catalogue {
    const char* kind;
    Files files;
    Checker check;
};

// Which shipped files are of which kind. The first matching row takes a file.
const std::vector<Catalogue>& Catalogues() {
    static const std::vector<Catalogue> rows = {
        {"text catalogue", {"tolm_scenes", "text.data"}, nullptr},  // read into Shipped first
        {"game data", {"tolm_scenes", "game.data"},
         [](Shipped& s, const std::string& f, rapidxml::xml_node<>* r) {
             CheckSounds(s, f, r);
             auto* gd = r->first_node("gamedata");
             if (!gd || !gd->first_node("playerpos") || !gd->first_node("startingtime"))
                 s.problem(f + ": gamedata needs playerpos and startingtime");
             if (!r->first_node("MapsEntrance") || !r->first_node("SecretChests"))
                 s.problem(f + ": MapsEntrance and SecretChests are required");
         }},
        {"object catalogue", {"tolm_scenes", "objects.data"}, CheckCatalogue},
        {"monster catalogue", {"tolm_scenes", "monsters.data"}, CheckCatalogue},
        {"NPC and quest catalogue", {"tolm_scenes", "NPC.data"}, CheckCatalogue},
        {"tutorial catalogue", {"tolm_scenes", "tutorial.data"}, CheckCatalogue},
        // The hints and the layout of the hints tab share the file named after the screen.
        {"hint catalogue", {"tolm_scenes", "help.data"},
         [](Shipped& s, const std::string& f, rapidxml::xml_node<>* r) {
             CheckCatalogue(s, f, r);
             CheckLayout(s, f, r);
         }},
        {"screen layout", {"tolm_scenes", ""}, CheckLayout},
        // The map files, by a plain walk of their format; the map reader's own checks join here.
        {"map", {"tolm_scenes/tolm_maps", ""}, CheckMap},
    };
    return rows;
}

// What the code asks for by name, whatever the layouts say.
struct CodeName {
    enum Kind { Image, Font, Text, Sound } kind;
    const char* name;
};
const CodeName kCodeNames[] = {
    // the boot scene's loading bar and the scene manager's fade
    {CodeName::Image, "loading"}, {CodeName::Image, "loading_end"}, {CodeName::Image, "loading_cadre"},
    {CodeName::Image, "black"},
    // the message box
    {CodeName::Image, "explanation_background_small"}, {CodeName::Image, "explanation_background"},
    {CodeName::Image, "explanation_background_required"}, {CodeName::Image, "explanation_background_required_large"},
    {CodeName::Image, "explanation_background_required_fat"},
    {CodeName::Font, "font_extra_extra_small"}, {CodeName::Font, "font_extra_small"}, {CodeName::Font, "font_smaller"},
    {CodeName::Font, "font_small"}, {CodeName::Font, "font_medium"}, {CodeName::Font, "letter"},
    {CodeName::Font, "segoe"},
    {CodeName::Text, "code_28"}, {CodeName::Text, "code_40"}, {CodeName::Text, "Rate us"}, {CodeName::Text, "code_51"},
    {CodeName::Text, "Progress"}, {CodeName::Text, "Chapter"}, {CodeName::Text, "code_62"}, {CodeName::Text, "code_66"},
    {CodeName::Text, "code_69"}, {CodeName::Text, "code_81"},
    {CodeName::Sound, "sound_menu_click"}, {CodeName::Sound, "sound_close_menu"}, {CodeName::Sound, "sound_on"},
    {CodeName::Sound, "sound_swap_item"}, {CodeName::Sound, "sound_eat"}, {CodeName::Sound, "buff_spell"},
    {CodeName::Sound, "Fall"}, {CodeName::Sound, "sound_Beep_0_1"}, {CodeName::Sound, "music_10"},
    // loot, rewards and the kill-count events of the catalogues
    {CodeName::Sound, "sound_pickup_item"}, {CodeName::Sound, "sound_got_special_item"},
    {CodeName::Sound, "sound_push_button"},
    // the jump between waystones: its light on the cell and above it, its sound; the maps' music
    {CodeName::Image, "8000"}, {CodeName::Image, "8001"}, {CodeName::Sound, "teleport"},
    // the dialog: its boxes by line count, the board, the thinking bubble; the death popup's gold
    {CodeName::Image, "menu_background_3"}, {CodeName::Image, "menu_background_4"},
    {CodeName::Image, "menu_background_5"}, {CodeName::Image, "menu_background_6"},
    {CodeName::Image, "menu_background_7"}, {CodeName::Image, "menu_background_8"},
    {CodeName::Image, "board"}, {CodeName::Image, "self_thinking"}, {CodeName::Image, "item_150_5"},
    {CodeName::Text, "New Quest"}, {CodeName::Text, "Interface_17"}, {CodeName::Text, "Interface_108"},
    {CodeName::Text, "Interface_21"}, {CodeName::Text, "Interface_22"},
    // the HUD: hearts, clock, the action button's icons, the movement control, the cave light, badges
    {CodeName::Image, "heart"}, {CodeName::Image, "heart_empty"}, {CodeName::Image, "3_4heart"},
    {CodeName::Image, "halfheart"}, {CodeName::Image, "1_4heart"}, {CodeName::Image, "halfheart_full"},
    {CodeName::Image, "1_4heart_1_2"}, {CodeName::Image, "halfheart_empty"}, {CodeName::Image, "sun"},
    {CodeName::Image, "moon"}, {CodeName::Image, "hand"}, {CodeName::Image, "sleepicon"},
    {CodeName::Image, "dialog_bubble"}, {CodeName::Image, "craft"}, {CodeName::Image, "shop_bubble_icon"},
    {CodeName::Image, "convert_bubble"}, {CodeName::Image, "item_610"}, {CodeName::Image, "item_transparent"},
    {CodeName::Image, "item_icon_3"}, {CodeName::Image, "emptyfood"}, {CodeName::Image, "joystick"},
    {CodeName::Image, "MovementPad"}, {CodeName::Image, "MovementPad_top"}, {CodeName::Image, "MovementPad_right"},
    {CodeName::Image, "MovementPad_bottom"}, {CodeName::Image, "MovementPad_left"}, {CodeName::Image, "beep"},
    {CodeName::Image, "tutorial_hand"}, {CodeName::Image, "balloonup"}, {CodeName::Image, "balloondown"},
    {CodeName::Image, "lantern"}, {CodeName::Image, "candle_0"}, {CodeName::Image, "candle_1"},
    {CodeName::Image, "candle_2"}, {CodeName::Image, "candle_3"}, {CodeName::Image, "candle_4"},
    {CodeName::Image, "candle_5"}, {CodeName::Image, "candle_6"}, {CodeName::Image, "candle_7"},
    {CodeName::Image, "candle_8"}, {CodeName::Image, "candle_9"}, {CodeName::Image, "candle_10"},
    {CodeName::Image, "candle_11"}, {CodeName::Image, "candle_12"}, {CodeName::Image, "candle_13"},
    {CodeName::Image, "candle_14"}, {CodeName::Image, "spell_attack_interface"},
    {CodeName::Image, "spell_defense_interface"}, {CodeName::Image, "spell_run_interface"},
    {CodeName::Image, "spell_light_interface"}, {CodeName::Image, "spell_clairvoyance_interface"},
    {CodeName::Image, "spell_shock_interface"}, {CodeName::Image, "spell_fireball_interface"},
    {CodeName::Image, "spell_heat_interface"}, {CodeName::Image, "spell_ice_bridge_interface"},
    {CodeName::Text, "Time left"}, {CodeName::Text, "Time out"}, {CodeName::Text, "Remaining"},
    // the spell, arrow and amulet screens: pictures of what is not known yet, the bonus icons, the list's
    // parts, the refusals
    {CodeName::Image, "spell_run_greyed"}, {CodeName::Image, "spell_attack_greyed"},
    {CodeName::Image, "spell_shock_greyed"}, {CodeName::Image, "spell_light_greyed"},
    {CodeName::Image, "spell_exit_greyed"}, {CodeName::Image, "spell_defense_greyed"},
    {CodeName::Image, "spell_teleport_greyed"}, {CodeName::Image, "spell_fireball_greyed"},
    {CodeName::Image, "spell_heat_greyed"}, {CodeName::Image, "spell_ice_bridge_greyed"},
    {CodeName::Image, "spell_clairvoyance_greyed"}, {CodeName::Image, "arrow_1_greyed"},
    {CodeName::Image, "arrow_2_greyed"}, {CodeName::Image, "arrow_3_greyed"}, {CodeName::Image, "amulet_damage"},
    {CodeName::Image, "amulet_defense"}, {CodeName::Image, "amulet_crit"}, {CodeName::Image, "amulet_crit_damage"},
    {CodeName::Image, "amulet_attack_speed"}, {CodeName::Image, "amulet_heal"}, {CodeName::Image, "amulet_mana"},
    {CodeName::Image, "amulet_run"}, {CodeName::Image, "amulet_invisible"}, {CodeName::Image, "line"},
    {CodeName::Image, "menuitemsmall"}, {CodeName::Image, "info"}, {CodeName::Image, "exclamation"},
    {CodeName::Text, "Spell Not Learned"}, {CodeName::Text, "code_24"}, {CodeName::Text, "code_34"},
    {CodeName::Text, "code_59"}, {CodeName::Text, "code_61"}, {CodeName::Text, "code_58"},
    {CodeName::Text, "Interface_110"}, {CodeName::Text, "Permanent Bonus"}, {CodeName::Text, "0"},
    // the map screens: their marks and the texts they set
    {CodeName::Image, "mypos"}, {CodeName::Image, "fog"}, {CodeName::Image, "transparentdot"},
    {CodeName::Image, "contour_fullmap_h"}, {CodeName::Image, "contour_fullmap_v"}, {CodeName::Image, "pin_0"},
    {CodeName::Image, "pin_1"}, {CodeName::Image, "pin_2"}, {CodeName::Image, "pin_3"}, {CodeName::Image, "pin_4"},
    {CodeName::Image, "pin_teleport"}, {CodeName::Image, "MapLocation_1"}, {CodeName::Image, "MapLocation_2"},
    {CodeName::Image, "MapLocation_3"}, {CodeName::Image, "MapExpLocation_1"}, {CodeName::Image, "MapExpLocation_2"},
    {CodeName::Image, "MapExpLocation_3"}, {CodeName::Image, "MapCoinLocation_1"}, {CodeName::Image, "MapCoinLocation_2"},
    {CodeName::Image, "MapCoinLocation_3"}, {CodeName::Image, "minimap_quest"}, {CodeName::Image, "minimap_shop"},
    {CodeName::Image, "minimap_teardrop"}, {CodeName::Image, "minimap_doubloon"}, {CodeName::Image, "secret_location"},
    {CodeName::Image, "npc_background"}, {CodeName::Image, "TreasureMapHelp"}, {CodeName::Image, "checkbox_filled"},
    {CodeName::Image, "checkbox_empty"}, {CodeName::Text, "code_56"}, {CodeName::Text, "code_79"},
    {CodeName::Text, "Interface_29"},
    // the raft under the hero in each pose aboard (left is right mirrored), its pole's sound; the HUD's
    // new item, missing vehicle and waking stone
    {CodeName::Image, "Arret_Droit_Raft"}, {CodeName::Image, "Arret_Devant_Raft"},
    {CodeName::Image, "Arret_Arriere_Raft"}, {CodeName::Image, "Marche_Droit_Raft"},
    {CodeName::Image, "Marche_Devant_Raft"}, {CodeName::Image, "Marche_Arriere_Raft"},
    {CodeName::Image, "Attack_Droit_Raft"}, {CodeName::Image, "Attack_Devant_Raft"},
    {CodeName::Image, "Attack_Arriere_Raft"}, {CodeName::Sound, "sound_sail"},
    {CodeName::Text, "code_8"}, {CodeName::Text, "code_33"}, {CodeName::Text, "code_60"},
};

class ShippedAssets : public ::testing::Test {
protected:
    void SetUp() override {
        vx::Director::destroyInstance();
        vx::Director::getInstance();
        m_OldRoot = vx::FileUtils::instance().assetRoot();
        vx::FileUtils::instance().setAssetRoot(kRoot.string());
        vx::SpriteFrameCache::instance().removeAll();
        for (const auto& e : fs::directory_iterator(kRoot / "tolm_res")) {
            if (e.path().extension() != ".plist") continue;
            const std::string rel = "tolm_res/" + e.path().filename().string();
            if (!vx::SpriteFrameCache::instance().addSpriteFramesWithFile(rel)) s.problem(rel + " does not load");
            std::string data = ReadFile(e.path()), err;
            vx::SheetInfo info;
            std::vector<std::string> problems;
            if (!vx::parseSheetPlist(data.data(), data.size(), rel, info, err, problems)) continue;
            for (const auto& f : info.frames) {
                auto [it, fresh] = s.frameSheet.emplace(f.name, rel);
                if (!fresh) s.problem("frame " + f.name + " is in both " + it->second + " and " + rel);
            }
        }
        char* text = c_DataFile::Load("tolm_scenes/text.data");
        rapidxml::xml_document<> doc;
        try {
            doc.parse<0>(text);
            auto* root = doc.first_node("root");
            for (auto* lang = root ? root->first_node() : nullptr; lang; lang = lang->next_sibling())
                for (auto* t = lang->first_node(); t; t = t->next_sibling())
                    if (auto* id = t->first_attribute("id")) {
                        s.texts[lang->name()].insert(id->value());
                        const auto* body = t->first_attribute("text");
                        auto& longest = s.longestText[id->value()];
                        if (body && body->value_size() > longest.first) longest = {body->value_size(), lang->name()};
                    }
        } catch (const rapidxml::parse_error& e) {
            s.problem(std::string("tolm_scenes/text.data: ") + e.what());
        }
        delete[] text;
        ReadMaps(s);
    }
    void TearDown() override {
        vx::SpriteFrameCache::instance().removeAll();
        vx::FileUtils::instance().setAssetRoot(m_OldRoot);
        vx::Director::destroyInstance();
        g_GlobalScalingInterface = 1;
        g_GlobalScalingGame = 1;
        g_TileSize = 64;
    }
    Shipped s;
    std::string m_OldRoot;
};

TEST_F(ShippedAssets, TextCatalogueHasEveryLanguageAndKey) {
    for (int code : kLanguageCodes) {
        const char* lang = c_Localization::LanguageElement(code);
        ASSERT_TRUE(s.texts.count(lang)) << lang;
        // A suffixed English key may be left out where the language translates the plain key.
        const std::string suffix = c_Localization::kKeySuffix;
        std::string missing;
        for (const std::string& key : s.texts["english"]) {
            const bool suffixed = key.size() > suffix.size() && key.ends_with(suffix);
            if (s.texts[lang].count(key) || (suffixed && s.texts[lang].count(key.substr(0, key.size() - suffix.size()))))
                continue;
            missing += " " + key;
        }
        EXPECT_TRUE(missing.empty()) << lang << " lacks" << missing;
    }
    EXPECT_EQ(s.texts.size(), 14u);
}

TEST_F(ShippedAssets, EveryFileLoadsAndEverythingItNamesExists) {
    size_t checked = 0;
    std::map<std::string, size_t> byKind;
    for (const auto& e : fs::recursive_directory_iterator(kRoot / "tolm_scenes")) {
        if (!e.is_regular_file() || e.path().extension() != ".data") continue;
        const std::string rel = fs::relative(e.path(), kRoot).generic_string();
        const Catalogue* row = nullptr;
        for (const Catalogue& c : Catalogues())
            if (c.files.matches(rel)) {
                row = &c;
                break;
            }
        if (!row) {
            s.problem(rel + ": a data file no check knows");
            continue;
        }
        ++byKind[row->kind];
        if (!row->check) continue;
        char* text = c_DataFile::Load(rel.c_str());
        rapidxml::xml_document<> doc;
        try {
            doc.parse<0>(text);
            if (auto* root = doc.first_node("root"))
                row->check(s, rel, root);
            else
                s.problem(rel + ": no root element");
        } catch (const rapidxml::parse_error& err) {
            s.problem(rel + ": " + err.what());
        }
        delete[] text;
        ++checked;
    }
    for (const auto& p : s.problems) ADD_FAILURE() << p;
    // "menu", "mainmenu", "interface", the 21 popups, "dialog", "paused", "popupdiewatchmovie", the
    // 3 backup screens, the 2 crafting screens, "backpack", "equipment", "detailitem", the journal's
    // "menuquest", "detailquest", "menumap" and "popuphelp", the spell, attack-spell and arrow menus,
    // the spell help, the amulet choice, the level-up popup, the 4 map screens, "chapter", "letter",
    // "credits", "popupcontinuegame" and "menuscore", the shop and its quantity popup, the new game's 4
    // ("newgame", "charactercreation", "preintro", "intro") and the 4 settings ("mainsettings",
    // "gamesettings", "movementselection", "languageselection")
    EXPECT_EQ(byKind["screen layout"], 64u);
    EXPECT_EQ(byKind["game data"], 1u);
    for (const char* kind : {"object catalogue", "monster catalogue", "NPC and quest catalogue", "tutorial catalogue",
                             "hint catalogue"})
        EXPECT_EQ(byKind[kind], 1u) << kind;
    EXPECT_GT(checked, 0u);
}

TEST_F(ShippedAssets, WhatTheCodeAsksForByNameExists) {
    // Sounds the code plays must be registered by the game data file, which every run reads.
    std::set<std::string> registered;
    char* text = c_DataFile::Load("tolm_scenes/game.data");
    rapidxml::xml_document<> doc;
    doc.parse<0>(text);
    for (auto* e = doc.first_node("root")->first_node("resources")->first_node("sounds")->first_node(); e;
         e = e->next_sibling())
        registered.insert(e->first_attribute("name")->value());
    delete[] text;
    for (const CodeName& n : kCodeNames) {
        switch (n.kind) {
            case CodeName::Image: EXPECT_TRUE(s.image(n.name)) << "image " << n.name; break;
            case CodeName::Font: EXPECT_TRUE(Shipped::font(n.name)) << "font " << n.name; break;
            case CodeName::Text: EXPECT_TRUE(s.textKey(n.name)) << "text " << n.name; break;
            case CodeName::Sound: EXPECT_TRUE(registered.count(n.name)) << "sound " << n.name; break;
        }
    }
    for (const auto& p : s.problems) ADD_FAILURE() << p;
}

TEST_F(ShippedAssets, PackedFilesHoldTheirPlainText) {
    size_t packed = 0;
    for (const auto& e : fs::recursive_directory_iterator(kRoot / "tolm_scenes")) {
        if (e.path().extension() != ".datac") continue;
        ++packed;
        std::string blob = ReadFile(e.path());
        std::vector<uint8_t> out;
        std::string why;
        ASSERT_TRUE(c_DataFile::Unpack(reinterpret_cast<const uint8_t*>(blob.data()), blob.size(), out, &why))
            << e.path() << ": " << why;
        fs::path plain = e.path();
        plain.replace_extension(".data");
        EXPECT_EQ(std::string(out.begin(), out.end()), ReadFile(plain)) << e.path();
    }
    EXPECT_GE(packed, 2u);  // the text catalogue and the title layout at least
}

// Where the catalogues and the game data put things on the maps: each spawn on a shipped map, a
// fixed one on a cell the player can reach, a random one in a rectangle inside the map that holds a
// tile it may use; each inner map's entrance and the new-game start on cells to stand on.
TEST_F(ShippedAssets, SpawnsAndEntrancesLieOnTheirMaps) {
    auto cell = [](int x, int y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; };
    auto load = [&](const char* rel, auto&& walk) {
        char* text = c_DataFile::Load(rel);
        rapidxml::xml_document<> doc;
        try {
            doc.parse<0>(text);
            if (auto* root = doc.first_node("root")) walk(root);
        } catch (const rapidxml::parse_error& err) {
            s.problem(std::string(rel) + ": " + err.what());
        }
        delete[] text;
    };
    // A spawn of `tiles` (the tile names it may use; empty: any) on its map.
    auto spawn = [&](const std::string& what, const std::string& map, rapidxml::xml_node<>* e,
                     const std::set<std::string>& tiles) {
        auto it = s.maps.find(map);
        if (it == s.maps.end()) return s.problem(what + ": map \"" + map + "\" is not shipped");
        const Shipped::Map& m = it->second;
        if (TextAttr(e, "posRandom") != "true") {
            const int x = IntAttr(e, "posX", 0), y = IntAttr(e, "posY", 0);
            if (!m.standable(x, y))
                s.problem(what + ": " + cell(x, y) + " on " + map + " is outside, blocked, an NPC's or an exit");
            return;
        }
        int x0 = 0, y0 = 0, x1 = m.w, y1 = m.h;
        if (e->first_attribute("topleftX")) {
            x0 = IntAttr(e, "topleftX", 0), y0 = IntAttr(e, "topleftY", 0);
            x1 = IntAttr(e, "bottomrightX", 0), y1 = IntAttr(e, "bottomrightY", 0);
            if (x0 < 0 || y0 < 0 || x1 > m.w || y1 > m.h || x0 >= x1 || y0 >= y1)
                return s.problem(what + ": rectangle " + cell(x0, y0) + "-" + cell(x1, y1) + " is not inside " + map);
        }
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (m.standable(x, y) && (tiles.empty() || tiles.count(m.tile[static_cast<size_t>(y * m.w + x)])))
                    return;
        s.problem(what + ": no free cell of its tiles in its place on " + map);
    };
    load("tolm_scenes/objects.data", [&](rapidxml::xml_node<>* root) {
        for (auto* sec = root->first_node("Spawns"); sec; sec = sec->next_sibling("Spawns"))
            for (auto* e = sec->first_node("Spawn"); e; e = e->next_sibling("Spawn")) {
                std::set<std::string> tiles;
                for (auto* t = e->first_node("tilePossible"); t; t = t->next_sibling("tilePossible"))
                    tiles.insert(TextAttr(t, "id"));
                spawn("object spawn " + TextAttr(e, "id"), TextAttr(sec, "map"), e, tiles);
            }
    });
    load("tolm_scenes/monsters.data", [&](rapidxml::xml_node<>* root) {
        std::map<int, std::set<std::string>> tilesOf;
        if (auto* list = root->first_node("Monsters"))
            for (auto* m = list->first_node("Monster"); m; m = m->next_sibling("Monster"))
                for (auto* t = m->first_node("tilePossible"); t; t = t->next_sibling("tilePossible"))
                    tilesOf[IntAttr(m, "id", 0)].insert(TextAttr(t, "id"));
        for (auto* sec = root->first_node("Spawns"); sec; sec = sec->next_sibling("Spawns"))
            for (auto* e = sec->first_node("Spawn"); e; e = e->next_sibling("Spawn"))
                spawn("monster spawn " + TextAttr(e, "id"), TextAttr(sec, "map"), e, tilesOf[IntAttr(e, "MonsterId", 0)]);
    });
    load("tolm_scenes/game.data", [&](rapidxml::xml_node<>* root) {
        const auto main = s.maps.find("mainmap");
        if (main == s.maps.end()) return s.problem("the main map \"mainmap\" is not shipped");
        auto* start = root->first_node("gamedata") ? root->first_node("gamedata")->first_node("playerpos") : nullptr;
        const std::string scene = TextAttr(start, "scene");
        if (!s.maps.count(scene) || !s.maps.at(scene).standable(IntAttr(start, "x", 0), IntAttr(start, "y", 0)))
            s.problem("game.data: the new-game start " + cell(IntAttr(start, "x", 0), IntAttr(start, "y", 0)) + " on \"" +
                      scene + "\" is no cell to stand on");
        auto* entrances = root->first_node("MapsEntrance");
        for (auto* e = entrances ? entrances->first_node("Map") : nullptr; e; e = e->next_sibling("Map")) {
            const std::string map = TextAttr(e, "Name");
            if (!s.maps.count(map)) s.problem("game.data: entrance of \"" + map + "\", which is not shipped");
            if (!main->second.standable(IntAttr(e, "PosX", 0), IntAttr(e, "PosY", 0)))
                s.problem("game.data: the entrance of " + map + " on the main map " +
                          cell(IntAttr(e, "PosX", 0), IntAttr(e, "PosY", 0)) + " is no cell to stand on");
        }
    });
    for (const auto& p : s.problems) ADD_FAILURE() << p;
}

// The hero's layers for every look the creation screen offers, in every animation the player shows,
// each in the sheet the boot loads for it: standing frames in main_gameplay0 (the creation preview
// shows them after a new game drops the character sheets), the others in <sex>_<kind>.
TEST_F(ShippedAssets, EveryLookOfTheHeroHasItsFrames) {
    struct Anim {
        const char* name;
        std::vector<const char*> facings;
        int frames;
        const char* kind;  // sheet "<boy|girl>_<kind>", or "" for main_gameplay0
    };
    const std::vector<const char*> all = {"Arriere", "Droit", "Devant"};
    const Anim anims[] = {
        {"Arret", all, 1, ""},          {"Marche", all, 4, "marche"},        {"Attack", all, 3, "attack"},
        {"Obtient", {"Devant"}, 2, "obtient"}, {"Coucher", {"Devant"}, 1, "coucher"}, {"Releve", {"Devant"}, 2, "coucher"},
    };
    std::vector<std::string> looks;
    for (int k = 0; k < 5; ++k) looks.push_back("body_" + std::to_string(k));
    for (int k = 0; k < 6; ++k) looks.push_back("pants_0_" + std::to_string(k));
    for (int k = 0; k < 5; ++k) looks.push_back("shirt_0_" + std::to_string(k));
    for (int style = 0; style < 8; ++style)
        for (int colour = 0; colour < 9; ++colour) looks.push_back("hair_" + std::to_string(style) + "_" + std::to_string(colour));
    looks.push_back("armor_38");
    size_t missing = 0;
    // An animation of exactly `frames` frames, both halves, in `sheet`.
    auto expect = [&](const std::string& name, int frames, const std::string& sheet) {
        for (const char* half : {"_top_", "_bottom_"})
            for (int f = 1; f <= frames + 1; ++f) {
                char num[16];
                std::snprintf(num, sizeof num, "%03d", f);
                const std::string frame = name + half + num + ".png";
                auto it = s.frameSheet.find(frame);
                if (f > frames) {
                    if (it != s.frameSheet.end()) s.problem(frame + " is one frame more than the " + std::to_string(frames));
                } else if (it == s.frameSheet.end()) {
                    if (++missing <= 20) s.problem(frame + " is in no sheet (expected in " + sheet + ")");
                } else if (it->second != sheet) {
                    s.problem(frame + " is in " + it->second + ", not in " + sheet + ", which the boot loads for it");
                }
            }
    };
    for (const char* sex : {"m", "f"}) {
        const std::string who = std::string(sex) == "m" ? "boy" : "girl";
        auto sheet = [&](const std::string& kind) {
            return "tolm_res/" + (kind.empty() ? std::string("main_gameplay0") : who + "_" + kind) + ".plist";
        };
        for (const Anim& a : anims)
            for (const char* facing : a.facings)
                for (const std::string& look : looks)
                    expect(std::string(sex) + "_" + look + "_" + a.name + "_" + facing, a.frames, sheet(a.kind));
        // What the hand holds: tools by the facing alone, weapons with the body's animation name.
        for (const char* facing : all)
            for (const std::string tool : {"axe_", "pickaxe_", "weapon_800_Attack_", "weapon_37_Attack_"})
                expect(std::string(sex) + "_" + tool + facing, 3, sheet("tools"));
        // Sheets the boot loads that have nothing to show yet must still load.
        for (const char* kind : {"work", "bow"})
            if (!fs::exists(kRoot / sheet(kind))) s.problem(sheet(kind) + " is not shipped");
    }
    if (missing > 20) s.problem(std::to_string(missing - 20) + " more frames are missing");
    for (const auto& p : s.problems) ADD_FAILURE() << p;
}

}  // namespace
