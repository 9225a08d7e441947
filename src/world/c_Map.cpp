/*
 * Builds a map from its file and frees it again. init or InitWithText hands a reader to build,
 * which works through numbered steps: defaults and layers, the grid, the second layer, the
 * condition tiles, scripted set-ups, exits, NPCs and the closing touches in finish. Later steps
 * look up tiles and conditions that earlier ones made, so their order matters. The map owns its
 * tiles through tiles, layer2 and m_ConditionTiles; the layers only show what is attached to them.
 */
#include "world/c_Map.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/Scales.h"
#include "core/Statistics.h"
#include "core/ui/c_Interface.h"
#include "game/c_Game.h"
#include "game/c_NPC.h"
#include "game/c_ObjectList.h"
#include "game/c_SeedList.h"
#include "game/c_SpawnMonster.h"
#include "player/c_Player.h"
#include "render/LayerColor.h"
#include "render/Renderer.h"
#include "render/ShaderProgram.h"
#include "render/SpriteFrameCache.h"
#include "save/c_UserData.h"
#include "screens/hud/c_MainInterface.h"
#include "world/WorldNodes.h"
#include "world/c_DamageLabel.h"
#include "world/c_MapArrow.h"
#include "world/c_MapFile.h"
#include "world/c_MapMonster.h"
#include "world/c_MapObject.h"
#include "world/c_Tile.h"

using world::Destroy;

namespace {

constexpr const char* kFogSheet = "tolm_res/haunted_fog_sulfur0.plist";

// A cell's damage over time from the file: with an animation number, its hidden animation "dot_<n>";
// without one, the flag and the damage only.
void setDamageOverTime(c_Tile* t, int damage, bool animated, int animation) {
    // A damage of 0 means the cell has none, and an animation number is then ignored as well.
    if (damage == 0) return;
    if (animated) {
        char image[24];
        std::snprintf(image, sizeof image, "dot_%d", animation);
        t->SetDoT(true, damage, image);
    } else {
        t->DoT = true;
        t->SetDotDamage(damage);
    }
}

// A tile named as a record names it (a record without a name: an unnamed tile), and the name of
// its image.
c_Tile* namedTile(c_Map* map, const char* name, uint32_t size, std::string_view& image) {
    if (!name) {
        image = {};
        return new c_Tile(map);
    }
    const s_TileName split = c_MapFile::SplitName(name);
    // The image is the tail of the name: in "tile_123", 8 characters long, it starts at 5 and has
    // 3. The view borrows the record's characters, so it must not be used after they are gone.
    image = std::string_view(split.image, size - static_cast<size_t>(split.image - name));
    return new c_Tile(map, std::string_view(name, size), split.number);
}

bool questDone(int quest) {
    return g_UserData && quest >= 0 && quest < BigData::kQuests && g_UserData->m_BigData.m_QuestCompleted[quest];
}
bool conditionSet(int condition) { return g_UserData && g_UserData->HasCondition(condition); }
// Without save data, or for an id outside the table, the answer is false. It is therefore not the
// plain opposite of having owned the object: both can be untrue.
bool neverOwned(int object) {
    return g_UserData && object >= 0 && object < BigData::kObjects && g_UserData->m_BigData.m_NbInventory[object] == -1;
}
// With noSave true a run of changes can share one write, made by a later call that does save.
void setCondition(int id, bool noSave) {
    if (g_UserData) g_UserData->SetCondition(id, noSave);
}
void removeCondition(int id, bool noSave) {
    if (g_UserData) g_UserData->RemoveCondition(id, noSave);
}
void save() {
    if (g_UserData) g_UserData->SaveUserData();
}

}  // namespace

// A map's images are nearly all plain numbers ("tile_123" shows "123"): those are found by index,
// the others by name.
class c_Map::c_Prototypes {
public:
    // Returns the slot itself, so the caller can fill it in. The table may move when it grows, so
    // a reference from one call must not be kept across another.
    const c_Tile*& at(std::string_view image) {
        const size_t n = image.size();
        // A leading zero sends the name to the other table: "7" and "007" are different images but
        // would share index 7. The limit of four digits keeps the table to 10000 entries at most.
        if (n > 0 && n <= 4 && (image[0] != '0' || n == 1)) {
            size_t number = 0;
            bool digits = true;
            for (char c : image) {
                if (c < '0' || c > '9') {
                    digits = false;
                    break;
                }
                number = number * 10 + static_cast<size_t>(c - '0');
            }
            if (digits) {
                if (number >= m_ByNumber.size()) m_ByNumber.resize(number + 1, nullptr);
                return m_ByNumber[number];
            }
        }
        // A new name gets a null entry. The key is a view of the reader's characters, so these
        // tables must not outlive the reader; build keeps them as locals for that reason.
        return m_ByName[image];
    }

    // Drops the tile wherever it stands for an image.
    void forget(const c_Tile* tile) {
        // Needed before a shared tile is deleted, or later tiles would copy their image from freed
        // memory.
        std::replace(m_ByNumber.begin(), m_ByNumber.end(), tile, static_cast<const c_Tile*>(nullptr));
        for (auto& entry : m_ByName)
            if (entry.second == tile) entry.second = nullptr;
    }

private:
    std::vector<const c_Tile*> m_ByNumber;
    std::unordered_map<std::string_view, const c_Tile*> m_ByName;
};

// The player is read from the global once, here; a player set afterwards is not picked up by this
// constructor.
c_Map::c_Map(const char* name) : c_Scene(name), m_Player(g_Player) {}

c_Map::~c_Map() {
    // Children are detached before anything is deleted, because the map itself deletes the layers,
    // tiles, monsters and labels below. Deleting first would leave parents holding freed nodes.
    if (m_RootLayer) m_RootLayer->removeAllChildrenWithCleanup(true);
    removeAllChildrenWithCleanup(true);
    delete m_TileLayer;
    delete m_SecondLayer;
    delete m_MonsterLayer;
    delete m_OverlayLayer;
    delete m_Explosion;
    delete m_RootLayer;
    delete m_FinaleFog;
    delete m_WalkingNPC;
    delete m_Ship;
    for (c_Tile* t : m_ConditionTiles) delete t;
    for (c_Tile* t : tiles) delete t;
    // Cells without a second-layer tile hold null, which delete accepts.
    for (c_Tile* t : layer2) delete t;
    for (auto& bucket : m_MonsterBuckets)
        for (c_MapMonster* m : bucket) delete m;
    for (c_MapObject* o : m_PickUps) delete o;
    for (c_DamageLabel* l : m_DamageLabels) delete l;
    for (c_MapArrow* a : m_Arrows) delete a;
    // Gives back the reference that ResetShader took with retain.
    if (m_FlashShader) m_FlashShader->release();
}

// ---- init --------------------------------------------------------------------------------

bool c_Map::init() {
    c_MapFile file;
    // Without a game there is no NPC list to count, and the reader gets -1 in place of a length.
    const int npcs = g_Game ? static_cast<int>(g_Game->m_NPCs.size()) : -1;
    // The name becomes a file path, and the saves and exits it comes from are outside input.
    if (!c_MapFile::IsSafeMapName(getName().c_str())) {
        std::string why = getName().substr(0, 60);
        why += ": not a map name";
        SendStatistic("BadMapFile", why);
        // The layers are made even for a refused name, so code that reaches for the root or tile
        // layer after a false result still finds them.
        makeLayers();
        return false;
    }
    // The cells are built while the reader reads the rest of the file.
    file.Begin(getName().c_str(), npcs);
    return build(file);
}

bool c_Map::InitWithText(std::string text) {
    c_MapFile file;
    file.BeginText(getName().c_str(), std::move(text), g_Game ? static_cast<int>(g_Game->m_NPCs.size()) : -1);
    return build(file);
}

void c_Map::makeLayers() {
    // Layers that exist are kept, so a second call neither leaks them nor loses what is attached.
    if (m_RootLayer) return;
    m_RootLayer = new c_Sprite();
    m_RootLayer->setAnchorPoint({0, 0});
    addChild(m_RootLayer);
    m_TileLayer = new c_Sprite();
    m_TileLayer->setAnchorPoint({0, 0});
    m_TileLayer->setPosition(0, 0);
    m_RootLayer->addChild(m_TileLayer);
    // The second layer and the overlay get no parent here, unlike the tile layer, so they are not
    // drawn with the root layer until they are attached.
    m_SecondLayer = new c_Sprite();
    m_SecondLayer->setPosition(0, 0);
    m_SecondLayer->setGlobalZOrder(0.4f);
    m_OverlayLayer = new c_Sprite();
    m_OverlayLayer->setPosition(0, 0);
}

bool c_Map::build(c_MapFile& file) {
    m_Built = false;
    // Step 1: the timers of the scripted content.
    static constexpr float kTraps[11] = {1.0f, 0.0f, 0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 1.5f, 0.75f, 0.0f};
    std::copy(std::begin(kTraps), std::end(kTraps), m_TrapTimers);
    m_SwitchTimer = 0;
    std::fill(std::begin(m_BossStageTimers), std::end(m_BossStageTimers), 0.0f);
    m_ReloadTilesPending = false;

    // Steps 2 and 3: the file, its sounds, the layers.
    makeLayers();
    // readInfo leaves at once when the file has no info block, and the map then keeps these
    // values. An id of -1 equals none of the map numbers tested further down.
    VolumeDay = VolumeNight = 0;
    id = -1;
    ColorR = ColorG = ColorB = 0;
    Type = kOutside;
    MusicDay.clear();
    MusicNight.clear();
    LightRespawnMap.clear();
    Past = false;
    // A map that cannot be played is not built at all: no cells, no set-ups, nothing saved.
    if (!file.Usable()) return false;
    c_Scene::Init(file.Root());
    sizeX = file.sizeX;
    sizeY = file.sizeY;
    // The sizes have to be known first, as they bound the cell. finish places the player once
    // more, because runSetUps can change the saved position, as it does on maps 92 and 93.
    placePlayer();

    // Step 4: the metal detector's icon restarts with every map.
    if (g_Game && g_Game->m_MainInterface) {
        if (c_Sprite* beep = g_Game->m_MainInterface->FindButton("beep")) {
            beep->m_AnimDuration = 1;
            beep->SetImage("beep");
        }
    }

    readInfo(file);                  // step 6
    // images remembers the first base cell of each image and stills the first second-layer tile
    // with a still one, so an image used by many cells is looked up once per table.
    c_Prototypes images, stills;
    buildGrid(file, images);         // step 7
    // The lists used from here on, for the second layer, conditions, exits and NPCs, are read
    // while the cells are being built, so the reading has to be over before they are walked.
    file.Finish();
    buildLayer2(file, stills);       // step 8
    if (file.m_Info.present) {       // step 9
        m_HasMinimapCrop = file.m_Info.hasMinimapCrop;
        T = file.m_Info.T;
        R = file.m_Info.R;
        B = file.m_Info.B;
        L = file.m_Info.L;
        Icon = file.m_Info.Icon;
        InitRandomSounds(file);
        InitMainMapMusic(file);
    }
    buildConditions(file, images, stills);  // step 10
    // Set before the set-ups, which already change tiles of this map. A file that is not usable
    // returns earlier and leaves it false.
    m_Built = true;
    runSetUps();                     // step 11
    // Comes after the set-ups because they set and clear conditions; the other way round the map
    // would show tiles for conditions that no longer hold.
    SetConditionsTiles(-1, -1, false);  // step 12
    buildTransitions(file);          // step 13
    buildNPCs(file);                 // step 14
    finish();                        // steps 15 to 23
    return true;
}

void c_Map::placePlayer() {
    if (!m_Player || !g_UserData || sizeX <= 0 || sizeY <= 0) return;
    // The saved cell may belong to another map (a damaged or foreign save): keep the player on
    // this grid.
    m_Player->SetPlayerPosX(std::clamp(g_UserData->PlayerPosX, 0, sizeX - 1));
    m_Player->SetPlayerPosY(std::clamp(g_UserData->PlayerPosY, 0, sizeY - 1));
}

void c_Map::placeOnCell(c_Tile* tile, int column, int row) const {
    const int t = g_TileSize * g_GlobalScalingGame;
    // Column and row are kept in one byte each, so they must lie between 0 and 255.
    tile->m_PosX = static_cast<uint8_t>(column);
    tile->m_PosY = static_cast<uint8_t>(row);
    tile->setAnchorPoint({0.5f, 0.5f});
    // The anchor is the middle, so this is the centre of the cell: at a tile size of 32 and
    // scaling 2, column 3 is centred on x = 192 and column 0 on x = 0.
    tile->setPosition(static_cast<float>(column * t), static_cast<float>(row * t));
    // This is a whole-number division: 64 gives scale 2, and so would 80.
    tile->setScale(static_cast<float>(t / 32));
}

void c_Map::readInfo(const c_MapFile& file) {
    const s_MapFileInfo& info = file.m_Info;
    if (!info.present) return;
    id = info.id;
    VolumeDay = info.VolumeDay;
    VolumeNight = info.VolumeNight;
    LightRespawnX = info.LightRespawnX;
    LightRespawnY = info.LightRespawnY;
    ColorR = info.ColorR;
    ColorG = info.ColorG;
    ColorB = info.ColorB;
    MusicDay = info.MusicDay;
    MusicNight = info.MusicNight;
    LightRespawnMap = info.LightRespawnMap;
    // On map 144 the music of the file gives way to another piece from the moment condition 763 is
    // set until quest 769 is done. This has to follow the copying above, which would overwrite it.
    if (id == 144 && conditionSet(763) && !questDone(769)) {
        MusicDay = MusicNight = "music_4";
        VolumeDay = VolumeNight = 90;
    }
    Type = info.Type;
    Past = info.Past;
    InitFishDrops(file);
    InitMapsLocations(file);
}

void c_Map::InitFishDrops(const c_MapFile& file) {
    const s_MapFileInfo& info = file.m_Info;
    m_FishIds.insert(m_FishIds.end(), info.fishIds.begin(), info.fishIds.end());
    m_FishChances.insert(m_FishChances.end(), info.fishChances.begin(), info.fishChances.end());
    m_FishWaterTypes.insert(m_FishWaterTypes.end(), info.fishWaterTypes.begin(), info.fishWaterTypes.end());
}

void c_Map::InitMapsLocations(const c_MapFile& file) {
    ExpLocation.insert(ExpLocation.end(), file.m_Info.expLocations.begin(), file.m_Info.expLocations.end());
    CoinLocation.insert(CoinLocation.end(), file.m_Info.coinLocations.begin(), file.m_Info.coinLocations.end());
}

void c_Map::InitRandomSounds(const c_MapFile& file) {
    for (const s_MapFileSound& s : file.m_Info.sounds) {
        s_RandomSound r;
        r.name = s.name;
        if (r.name.size() > 99) r.name.resize(99);
        if (id == 0 && s.type && !std::strcmp(s.type, "Water")) r.groundType = 1;
        r.x = static_cast<float>(s.topleftX);
        r.y = static_cast<float>(s.topleftY);
        r.width = static_cast<float>(s.bottomrightX - s.topleftX);
        r.height = static_cast<float>(s.bottomrightY - s.topleftY);
        r.timer = s.timer;
        r.Volume = static_cast<uint8_t>(s.volume);
        // A zone without a timer takes the random number itself (a remainder by 0 is undefined).
        const int roll = std::rand();
        // With a timer of 20 the first countdown lies between 5 and 24, so zones with equal timers
        // need not sound together.
        r.countdown = static_cast<float>(s.timer != 0 ? roll % s.timer + s.timer / 4 : roll);
        m_RandomSounds.push_back(std::move(r));
    }
}

void c_Map::InitMainMapMusic(const c_MapFile& file) {
    for (const s_MapFileSound& s : file.m_Info.music) {
        s_MainMapMusic m;
        m.name = s.name;
        if (s.type && !std::strcmp(s.type, "Water")) m.groundType = 1;
        m.x = static_cast<float>(s.topleftX);
        m.y = static_cast<float>(s.topleftY);
        m.width = static_cast<float>(s.bottomrightX - s.topleftX);
        m.height = static_cast<float>(s.bottomrightY - s.topleftY);
        m.Volume = s.volume;
        m_MainMapMusic.push_back(std::move(m));
    }
}

void c_Map::buildGrid(c_MapFile& file, c_Prototypes& prototypes) {
    // Both factors are widened before they are multiplied, so the product is not limited to the
    // range of int.
    const size_t cells = static_cast<size_t>(file.sizeX) * static_cast<size_t>(file.sizeY);
    m_CellsByName.clear();
    m_NamedCells = 0;
    // Both grids get their full size with null in each slot, so a cell that is not reached later
    // reads as empty instead of as a stray pointer.
    tiles.assign(cells, nullptr);
    layer2.assign(cells, nullptr);
    // The cells come as the reader finishes them; a reader that stops short (out of memory) says
    // so from Finish.
    for (size_t built = 0; built < cells;) {
        // With 100 cells built and an answer of 160, cells 100 to 159 are built before the reader
        // is asked again. The limit keeps a larger answer from running past the grid.
        const size_t ready = std::min(file.CellsRead(built), cells);
        if (ready <= built) break;
        const s_MapFileTile* records = file.Cells();
        for (; built < ready; ++built) buildCell(records[built], built, prototypes);
    }
}

// A cell is drawn where its element stood in the file's sequence (the record's column and row),
// which a file out of order may give another slot.
void c_Map::buildCell(const s_MapFileTile& rec, size_t slot, c_Prototypes& prototypes) {
    const int Tsize = g_TileSize, S = g_GlobalScalingGame;
    c_Tile* t = rec.name ? new c_Tile(this, std::string_view(rec.name, rec.nameSize), rec.number) : new c_Tile(this);
    const std::string_view image = rec.name ? std::string_view(rec.name + rec.imageAt, rec.nameSize - rec.imageAt)
                                            : std::string_view();
    // The tile enters the grid right away, and from then on the destructor is what frees it.
    tiles[slot] = t;
    t->block = rec.block;
    t->m_FileBlock = rec.block;
    t->nomonster = rec.nomonster;
    setDamageOverTime(t, rec.dot, rec.hasDotAnimation, rec.dotAnimation);
    if (rec.hasAcceptCondition) t->SetAcceptCondition(rec.acceptCondition);
    if (rec.hasWorkbenchTool) t->SetWorkbenchTool(rec.workbenchTool);
    t->nocrossnorth = rec.walls[0];
    t->nocrosseast = rec.walls[1];
    t->nocrosssouth = rec.walls[2];
    t->nocrosswest = rec.walls[3];
    t->MustKeepVisible = rec.mustKeepVisible;
    t->Sleep = rec.sleep;
    if (rec.hasSeed) {
        // Without a game, or with an unknown seed, the tile is simply left without one.
        if (c_SeedList* seed = g_Game ? g_Game->FindSeed(rec.seed) : nullptr) t->SetSeed(seed);
    }
    placeOnCell(t, rec.column, rec.row);
    t->m_AnimDuration = 1;
    // Without insets the box is the tile's default one.
    if (rec.bb[0] | rec.bb[1] | rec.bb[2] | rec.bb[3])
        t->m_BoundingBox = c_ObjectList::ShrunkBox(Tsize, S, rec.bb[0], rec.bb[1], rec.bb[2], rec.bb[3]);
    t->m_HasCustomBox = true;
    if (!image.empty()) {
        // Such a tile starts its animation at once, so it stays out of the shared table, whose
        // tiles wait for the view.
        if (rec.mustKeepVisible) {
            // data() is passed as a C string. That relies on the image being the very end of a
            // terminated name; a view that stopped in the middle would hand over the rest as well.
            t->SetImage(image.data());
        } else {
            // Tiles out of view start their animation when the view attaches them. The first
            // cell of each image looks it up; the others take what it found.
            const c_Tile*& first = prototypes.at(image);
            if (!first) {
                first = t;
                t->SetImage(image.data(), false, false, true);
            } else {
                t->TakeImageOf(*first);
            }
        }
    }
    // Attached and listed together, since this tile is on show from the start instead of being
    // brought in by the view.
    if (rec.mustKeepVisible) {
        m_TileLayer->addChild(t);
        m_DisplayedTiles.insert(t);
    }
}

void c_Map::buildLayer2(const c_MapFile& file, c_Prototypes& stills) {
    for (const s_MapFileLayer2& rec : file.m_Layer2) {
        // Cells are stored row by row: on a map 40 wide, column 3 of row 2 is slot 3 + 2 * 40 =
        // 83.
        const size_t slot = static_cast<size_t>(rec.column) + static_cast<size_t>(rec.row) * static_cast<size_t>(sizeX);
        // The reader keeps one tile a cell; a second is replaced all the same.
        if (c_Tile*& old = layer2[slot]) {
            // The table and the list both hold this pointer, and erase writes into the tile, so
            // both have to let go before the delete.
            stills.forget(old);
            m_DisplayedLayer2.erase(old);
            delete old;
            old = nullptr;
        }
        std::string_view image;
        c_Tile* t = namedTile(this, rec.name, rec.nameSize, image);
        // The global orders interlock: 0.4 lies over the lower half of an NPC at 0.01 and under
        // its upper half at 0.41. A fulltop tile at 1.0 covers the NPC completely, and the
        // finale's fog at 1.01 lies above that.
        t->setGlobalZOrder(0.4f);
        layer2[slot] = t;
        placeOnCell(t, rec.column, rec.row);
        t->block = 0;
        t->m_FileBlock = 0;
        t->m_AnimDuration = 1;
        if (!image.empty()) {
            // A still image is shared as the base cells share theirs; an animated one starts here.
            const c_Tile*& still = stills.at(image);
            if (still) {
                t->TakeImageOf(*still);
            } else {
                t->SetImage(image.data());
                if (!t->m_Animation) still = t;
            }
        }
        if (rec.fulltop) t->setGlobalZOrder(1.0f);
        if (rec.mustKeepVisible) {
            t->MustKeepVisible = true;
            m_SecondLayer->addChild(t);
            m_DisplayedLayer2.insert(t);
        }
    }
}

void c_Map::buildConditions(const c_MapFile& file, c_Prototypes& images, c_Prototypes& stills) {
    const int Tsize = g_TileSize, S = g_GlobalScalingGame;
    m_ConditionTiles.reserve(file.m_Conditions.size());
    for (const s_MapFileCondition& rec : file.m_Conditions) {
        std::string_view image;
        c_Tile* t = namedTile(this, rec.name, rec.nameSize, image);
        // A condition tile is owned by this list and is neither put into the grid nor attached
        // here. It waits until SetConditionsTiles swaps it in.
        m_ConditionTiles.push_back(t);
        t->m_PosX = static_cast<uint8_t>(rec.column);
        t->m_PosY = static_cast<uint8_t>(rec.row);
        t->setScale(static_cast<float>((Tsize * S) / 32));
        t->block = static_cast<signed char>(rec.block);
        t->m_FileBlock = static_cast<int8_t>(rec.block);
        t->Sleep = rec.sleep;
        t->nomonster = rec.nomonster != 0;
        s_ConditionData& data = t->Conditions();
        for (int16_t c : rec.conditions) data.AddCondition(c);
        data.object = static_cast<int16_t>(rec.object);
        if (rec.hasWorkbenchTool) t->SetWorkbenchTool(rec.workbenchTool);
        data.removecondition = static_cast<int16_t>(rec.removecondition);
        if (rec.layer2) {
            t->m_OnLayer2 = true;
            t->setGlobalZOrder(0.4f);
        }
        data.Button = rec.button;
        data.StepOver = rec.stepOver;
        data.spell = static_cast<int8_t>(rec.spell);
        if (rec.hasAcceptCondition) t->SetAcceptCondition(rec.acceptCondition);
        if (rec.fulltop) t->setGlobalZOrder(1.0f);
        t->MustKeepVisible = rec.mustKeepVisible;
        data.GiveItem = static_cast<int16_t>(rec.giveItem);
        data.Amount = static_cast<int16_t>(rec.amount);
        if (rec.sound) data.Sound = rec.sound;
        data.ExplosionType = static_cast<uint8_t>(rec.explosionType);
        setDamageOverTime(t, rec.dot, rec.hasDotAnimation, rec.dotAnimation);
        const int cell = Tsize * S;
        t->setAnchorPoint({0.5f, 0.5f});
        t->setPosition(static_cast<float>(rec.column * cell), static_cast<float>(rec.row * cell));
        t->m_AnimDuration = 1;
        if (rec.hasBox) {
            t->m_BoundingBox = c_ObjectList::ShrunkBox(Tsize, S, rec.bb[0], rec.bb[1], rec.bb[2], rec.bb[3]);
            t->m_HasCustomBox = true;
        }
        if (image.empty()) continue;
        // A still image a grid cell shows already is taken from it; an animated one starts here.
        const c_Tile* still = nullptr;
        // The base cells are asked first, then the second layer. at leaves a null entry for an
        // image it does not know, so null has to be tested, and a tile that is animated or has no
        // frame yet is passed over.
        for (c_Prototypes* shown : {&images, &stills}) {
            const c_Tile* first = shown->at(image);
            if (first && !first->m_Animation && first->getSpriteFrame()) {
                still = first;
                break;
            }
        }
        if (still)
            t->TakeImageOf(*still);
        else
            t->SetImage(image.data());
    }
}

void c_Map::runSetUps() {
    const std::string& name = getName();
    if (name == "mini_arrow") {
        static constexpr int kQuests[4] = {30, 33, 35, 38};
        // The conditions follow the place in the table: quest 30 sets 50, 33 sets 51, 35 sets 52
        // and 38 sets 53.
        for (int i = 0; i < 4; ++i)
            if (questDone(kQuests[i])) setCondition(50 + i, false);
    }
    if (name == "mini_shovel") {
        // The first removal does not save and the second does, so one write covers both.
        removeCondition(56, true);
        removeCondition(55, false);
        if (m_Player) m_Player->m_NbPickUp = 0;
    }
    if (name == "mini_chest") {
        // The conditions of the last round are cleared, the chests are filled anew and a single
        // save follows. Conditions 24 to 26, which fillMiniChests reads to see which prizes are
        // already won, lie outside the range and survive.
        for (int c = 13; c <= 23; ++c) removeCondition(c, true);
        fillMiniChests();
        save();
    }
    if (name == "mini_arrow") {
        // The range stops at 49, so conditions 50 to 53, set from the quests above, are kept.
        for (int c = 27; c <= 49; ++c) removeCondition(c, true);
        save();
    }
    if (id == 92 || id == 93) {
        // Each of the two maps clears a range of its own, 428 to 481 or 482 to 555, so entering
        // one leaves the progress of the other alone.
        const int first = id == 92 ? 428 : 482, last = id == 92 ? 481 : 555;
        for (int c = first; c <= last; ++c) removeCondition(c, true);
        if (g_UserData) g_UserData->SetPos(16, 21);
        save();
    }
    // Between quests 397 and 508 each map outside 57 to 61 puts the world into this state again
    // when it is built; repeating it changes nothing more.
    if (questDone(397) && !questDone(508) && (id < 57 || id > 61)) {
        removeCondition(271, true);
        setCondition(636, false);
        // A respawn point left on one of the two ship maps would take the player back aboard, so
        // it moves to the inn.
        if (g_UserData && (g_UserData->RespawnMap == "3_ship2" || g_UserData->RespawnMap == "3_ship1")) {
            g_UserData->RespawnMap = "1_inn_village";
            g_UserData->RespawnPositionX = 15;
            g_UserData->RespawnPositionY = 15;
            save();
        }
        // The main map may have been built before 636 was set, so its tiles have to be swapped
        // here; the map being built gets its own in the next step of build.
        if (g_Game && g_Game->m_MainMap) g_Game->m_MainMap->SetConditionsTiles(636, -1, false);
    }
}

void c_Map::fillMiniChests() {
    // Row 0 holds the objects and row 1 the amounts, and the same index in both makes one prize.
    int (&object)[9] = m_MiniChestItems[0];
    int (&amount)[9] = m_MiniChestItems[1];
    const bool c24 = conditionSet(24), c25 = conditionSet(25), c26 = conditionSet(26);
    const int kObject[9] = {150, 150, 150, 150, 378, 2, 150, 150, 150};
    const int kAmount[9] = {10, 10, 15, 20, 10, 2, 15, 15, 15};
    std::copy(std::begin(kObject), std::end(kObject), object);
    std::copy(std::begin(kAmount), std::end(kAmount), amount);
    // When two of the three special prizes are won, the one that is left goes in twice. With 24
    // and 25 set, entry 1 becomes object 501 here and entry 6 does so below. With all three set,
    // entries 6 to 8 keep object 150.
    if (c24 + c25 + c26 == 2) {
        if (!c24) object[1] = 175, amount[1] = 2;
        else if (c25) object[1] = 501, amount[1] = 1;
        else object[1] = 76, amount[1] = 1;
    }
    if (!c26) object[6] = 501, amount[6] = 1;
    if (!c24) object[7] = 175, amount[7] = 2;
    if (!c25) object[8] = 76, amount[8] = 1;
    // Shuffles from the back, swapping each entry with one at or before it. Object and amount must
    // move with the same j, or prizes would get the wrong counts.
    for (int k = 8; k >= 1; --k) {
        const int j = std::rand() % (k + 1);
        std::swap(object[k], object[j]);
        std::swap(amount[k], amount[j]);
    }
    for (int i = 0; i < 9; ++i) {
        // The chests stand in three rows of three, two cells apart: i = 5 is column 16 + 2 * 2 =
        // 20 and row 13 + 2 * 1 = 15.
        const c_Tile* chest = TileAt(16 + 2 * (i % 3), 13 + 2 * (i / 3));
        if (!chest) continue;
        const int accept = chest->m_SpecialInfo ? chest->m_SpecialInfo->AcceptCondition : -1;
        for (c_Tile* c : m_ConditionTiles) {
            const s_ConditionData* d = c->m_ConditionData;
            // The prize is not stored on the chest but on the first condition tile whose only
            // condition is the one the chest accepts. A tile with more conditions does not
            // qualify.
            if (d && d->m_Conditions.size() == 1 && d->m_Conditions[0] == accept) {
                c->m_ConditionData->GiveItem = static_cast<int16_t>(object[i]);
                c->m_ConditionData->Amount = static_cast<int16_t>(amount[i]);
                break;
            }
        }
    }
}

void c_Map::buildTransitions(const c_MapFile& file) {
    // An exit whose cell has no tile is dropped without a report.
    for (const s_MapFileTransition& e : file.m_Transitions)
        if (c_Tile* t = TileAt(e.column, e.row))
            t->SetTransition(e.name, e.leadToX, e.leadToY, e.condition, e.towardCave, false, e.requirementLevel,
                             e.height, e.mapInfo, e.amountInfo);
}

void c_Map::buildNPCs(const c_MapFile& file) {
    if (!g_Game) return;
    const int Tsize = g_TileSize;
    const bool big = Tsize == 96;
    // The sprite is a child of a tile that is scaled itself, and this undoes the part due to the
    // tile size: at 96 and scaling 1 the tile has scale 3 and the sprite 1/3, so the picture keeps
    // its own size. Its x of 16 is half of a 32-wide tile.
    const float scale = 32.0f / static_cast<float>(Tsize);
    for (const s_MapFileNPC& n : file.m_NPCs) {
        // Once condition 763 is set, map 140 gets no NPC from the file.
        if (conditionSet(763) && id == 140) continue;
        c_Tile* t = TileAt(n.column, n.row);
        if (!t || n.id < 0 || static_cast<size_t>(n.id) >= g_Game->m_NPCs.size()) continue;
        c_TileSpecialInfo& info = t->Info();
        // A cell that already has an NPC is in m_NPCTiles, so only a cell that gets its first one
        // is added; otherwise it would be listed twice.
        if (info.m_NPC) {
            // The later NPC of a cell is the one shown; the earlier one's sprites go with it.
            Destroy(info.m_NPCSprite);
            Destroy(info.m_NPCSpriteTop);
            Destroy(info.m_Bubble);
        } else {
            m_NPCTiles.push_back(t);
        }
        c_NPC* npc = g_Game->m_NPCs[static_cast<size_t>(n.id)];
        t->SetNPC(npc);
        const std::string resource = npc ? npc->GetResource() : "";

        auto* bottom = new c_Sprite();
        bottom->setAnchorPoint({0.5f, 0.5f});
        bottom->setPosition(16, big ? 10.0f : 15.0f);
        bottom->setScale(scale);
        bottom->m_AnimDuration = 2;
        bottom->SetImage((resource + (big ? "_B" : "_B_small")).c_str());
        bottom->setGlobalZOrder(0.01f);
        t->addChild(bottom);
        t->SetNPCSprite(bottom);

        auto* top = new c_Tile(this);
        top->setAnchorPoint({0.5f, 0.5f});
        top->setPosition(16, big ? -11.0f : -17.0f);
        top->setScale(scale);
        top->m_AnimDuration = 2;
        top->SetImage((resource + (big ? "_T" : "_T_small")).c_str());
        t->SetNPCSpriteTop(top);
        t->addChild(top);
        top->setGlobalZOrder(0.41f);

        if (n.dontShowBubble) t->DontShowBubble = true;
        t->SetDialogBubble();
        // A record that asks for both counts as night only.
        if (n.nightOnly)
            t->NightOnly = true;
        else if (n.dayOnly)
            t->DayOnly = true;
        t->SetNPCRequireCondition(n.condition);
        t->SetNPCMustNotHaveCondition(n.notCondition);
    }
}

void c_Map::finish() {
    // Step 15.
    if (id == 54 && m_Player && m_Player->m_PlayerPosX < 36 && g_UserData) g_UserData->RemoveInventory(115);
    // Step 16: the final boss's arena starts over.
    if (g_Game && g_Game->m_CurrentMap && g_Game->m_CurrentMap->id == 144) {
        for (int c : {759, 760, 761, 762}) removeCondition(c, false);
        for (int spawn = 3910; spawn <= 3998; ++spawn) {
            if (g_UserData) {
                // The saved placement and timer and the count of the running spawn are cleared
                // together, so neither carries monsters of the last attempt into the new one.
                g_UserData->m_BigData.m_SpawnMonsters[spawn].m_Placed = 0;
                g_UserData->m_BigData.m_SpawnMonsters[spawn].m_Timer = 0;
            }
            if (c_SpawnMonster* s = g_Game->FindMonsterSpawn(spawn)) s->m_Remaining = 0;
        }
    }
    // Step 17.
    m_MonsterLayer = new c_Sprite();
    m_MonsterLayer->setPosition(0, 0);
    m_RootLayer->addChild(m_MonsterLayer);
    // Step 18: the fog sheet is loaded only while the finale is built.
    vx::SpriteFrameCache& frames = vx::SpriteFrameCache::instance();
    // Each map that is built drops the sheet first, so the one entered after the finale is the one
    // that frees it.
    frames.removeSpriteFramesFromFile(kFogSheet);
    if (getName() == "finale") {
        frames.addSpriteFramesWithFile(kFogSheet);
        const int t = g_TileSize * g_GlobalScalingGame;
        auto* fog = new c_Sprite("haunted_fog_sulfur", 0, false);
        fog->SetOpacity(1);
        fog->setAnchorPoint({0.5f, 0.5f});
        // The scale stretches a picture taken as 256 wide over the grid: 30 columns of 64 make
        // 1920, and 1920 / 256 = 7.5.
        fog->setScaleX(static_cast<float>(t * sizeX) / 256.0f);
        fog->setScaleY(static_cast<float>(t * sizeY) / 256.0f);
        // Cells are centred on multiples of t, so the grid begins half a tile left of 0 and its
        // middle in x lies half a tile lower than half its width.
        fog->setPosition(static_cast<float>((t * sizeX) / 2 - t / 2), static_cast<float>((t * sizeY) / 2));
        m_RootLayer->addChild(fog);
        fog->setVisible(true);
        fog->setGlobalZOrder(1.01f);
        // The engine's textures wrap at their edges already; the fog only needs smoothing.
        if (vx::Texture* texture = fog->getTexture()) texture->setAntiAliasTexParameters();
        m_FinaleFog = fog;
    }
    // Step 19.
    if (g_Game) {
        g_Game->CheckForTutorial(6, 0, 0, getName().c_str());
        g_Game->CheckForTutorial(17, 0, 0, nullptr);
        g_Game->SetAmbient();
    }
    // Step 20.
    placePlayer();
    // Step 21.
    m_ColorLayer = vx::LayerColor::create(
        {static_cast<uint8_t>(ColorR), static_cast<uint8_t>(ColorG), static_cast<uint8_t>(ColorB), 255});
    // The order of -10 puts the map's colour behind the root layer, so it shows where no tile
    // covers it.
    if (m_ColorLayer) addChild(m_ColorLayer, -10);
    // Step 22.
    showHands();
    // Step 23.
    m_FinaleTimer = 4.0f;
}

void c_Map::showHands() {
    auto hand = [this](int column, int row, int n) {
        // A cell without a tile is skipped silently here, unlike the hands of the dialog script,
        // which report it.
        if (c_Tile* t = TileAt(column, row)) t->ShowHand(n);
    };
    if (id == 62) {
        // A hand shows from the quest that raises it until the one that ends it. The tile (49, 35)
        // has two such spans, from 413 to 426 and from 435 to 437.
        if (questDone(413) && !questDone(426)) hand(49, 35, 1);
        if (questDone(435)) {
            if (!questDone(437)) hand(49, 35, 1);
            if (!questDone(442)) hand(44, 27, 0);
        }
        if (questDone(413) && !questDone(421)) hand(36, 31, 0);
        // The hand on (39, 37) stays until both 469 and 463 are done, and the one on (33, 43) goes
        // with 463 alone.
        if (questDone(461) && (!questDone(469) || !questDone(463))) {
            hand(39, 37, 2);
            if (!questDone(463)) hand(33, 43, 2);
        }
        if (questDone(421) && neverOwned(255)) hand(49, 30, 1);
        if (questDone(479) && g_UserData && !g_UserData->m_BigData.m_DiscoveredMaps[64][414]) hand(36, 35, 3);
    } else if (id == 47) {
        if (questDone(198) && neverOwned(426)) hand(15, 14, 2);
    }
}

void c_Map::ResetShader() {
    if (m_FlashShader) {
        // The reference to the earlier shader is given back before the pointer is overwritten, so
        // repeated calls do not pile up programs.
        m_FlashShader->release();
        m_FlashShader = nullptr;
    }
    m_FlashShader = vx::ShaderProgram::createWithFiles("", "tolm_res/flash.fsh");
    // The map keeps a reference of its own, released by the next call or by the destructor. If the
    // program cannot be made, the pointer stays null.
    if (m_FlashShader) m_FlashShader->retain();
}
