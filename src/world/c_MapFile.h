// The reader of a map file "tolm_scenes/tolm_maps/<name>.data". It parses the text once, checks
// everything that indexes the grid (sizes, cell positions, NPC ids, map names) and hands the map
// builder records it can trust:
// - the grid is 1..256 cells on each axis, or the file is refused;
// - every base cell has exactly one record; a cell the file leaves out, or whose element is
//   unusable, gets a solid default cell;
// - layer-2 cells, condition tiles, exits and NPCs lie inside the grid, name what they need and
//   refer to maps that ship and to NPCs that exist; others are dropped.
// Each kind of problem is reported once per file as the statistic "BadMapData", with its count and
// its first case. A refused file is reported as "BadMapFile".
//
// Text values point into the parsed text, which the reader keeps until it is destroyed or reads
// another file.
//
// Load reads the whole file before it returns. Begin lets the map builder make the base grid's
// tiles while the reader is still reading: it parses the file and reads its MapInfo and grid size
// on the calling thread, then reads the cells, layer 2, the condition tiles and the NPCs on a
// worker thread. CellsRead hands out the cells as they are final, and Finish waits for the worker,
// reads the exits and reports the problems; the records other than the first CellsRead(...) cells
// may be used only after Finish. The DOM and the text are only read while the worker runs.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <rapidxml.hpp>

#include "world/s_MapRecords.h"

// How a name attribute of a cell is read: "tile_123" is the node "tile_123", tile number 123 and
// image "123"; a name not starting with 't' is the image itself.
struct s_TileName {
    const char* node = "";   // node name: the attribute whole
    const char* image = "";  // image name
    int number = 0;          // the number after the first five characters; 0 for shorter names
};

// A base cell. A grid holds tens of thousands, so the record keeps to one cache line: the values
// the tile narrows anyway are narrowed here, as the tile would.
struct s_MapFileTile {
    const char* name = nullptr;  // null: a default cell (solid, no image)
    uint32_t nameSize = 0;       // the name's characters
    int number = 0;              // the name split as SplitName splits it: its number
    int dot = 0;
    int dotAnimation = 0;
    int seed = 0;
    int bb[4] = {};  // left, right, top, bottom insets in 32nds of a cell
    uint8_t column = 0;  // where the cell is drawn: its place in the sequence
    uint8_t row = 0;
    uint8_t imageAt = 0;  // where the name's image starts, as SplitName splits it (0 or 5)
    int8_t block = 0;
    int8_t workbenchTool = -1;
    int16_t acceptCondition = -1;
    bool nomonster = false;
    bool hasDotAnimation = false;
    bool hasAcceptCondition = false;
    bool hasWorkbenchTool = false;
    bool walls[4] = {};  // north, east, south, west
    bool mustKeepVisible = false;
    bool sleep = false;
    bool hasSeed = false;
};

struct s_MapFileLayer2 {
    const char* name = nullptr;
    uint32_t nameSize = 0;
    int column = 0;
    int row = 0;
    bool fulltop = false;
    bool mustKeepVisible = false;
};

struct s_MapFileCondition {
    const char* name = nullptr;
    uint32_t nameSize = 0;
    int column = 0;
    int row = 0;
    int block = 0;
    bool sleep = false;
    int nomonster = 0;
    std::vector<int16_t> conditions;  // document order
    int removecondition = -1;
    int object = -1;
    bool hasWorkbenchTool = false;
    int workbenchTool = -1;
    bool layer2 = false;
    bool button = false;
    bool stepOver = false;
    int spell = -1;
    bool hasAcceptCondition = false;
    int acceptCondition = -1;
    bool fulltop = false;
    bool mustKeepVisible = false;
    int giveItem = -1;
    int amount = 0;
    const char* sound = nullptr;
    bool explosion = false;
    int explosionType = 0;
    int dot = 0;
    int dotAnimation = 0;
    bool hasDotAnimation = false;
    bool hasBox = false;
    int bb[4] = {};
};

struct s_MapFileTransition {
    int column = 0;
    int row = 0;
    const char* name = nullptr;  // a shipped map
    int leadToX = 0;
    int leadToY = 0;
    int condition = -1;
    bool towardCave = false;
    int height = 0;
    int requirementLevel = -1;
    int amountInfo = 0;
    const char* mapInfo = nullptr;
};

struct s_MapFileNPC {
    int column = 0;
    int row = 0;
    int id = 0;  // an index of the NPC list
    bool dontShowBubble = false;
    bool nightOnly = false;
    bool dayOnly = false;
    int condition = -1;
    int notCondition = -1;
};

struct s_MapFileSound {
    const char* name = nullptr;
    const char* type = nullptr;
    int topleftX = 0, topleftY = 0, bottomrightX = 0, bottomrightY = 0;
    int timer = 0;
    int volume = 0;
};

struct s_MapFileInfo {
    bool present = false;
    int id = -1;
    int VolumeDay = 0;
    int VolumeNight = 0;
    int LightRespawnX = 0;
    int LightRespawnY = 0;
    int ColorR = 0, ColorG = 0, ColorB = 0;
    std::string MusicDay;         // at most 99 characters
    std::string MusicNight;       // at most 99 characters
    std::string LightRespawnMap;  // a shipped map, or empty
    int Type = 0;                 // 0 Outside, 1 Cave, 2 Inside, 3 OutsideNoMap
    bool Past = false;
    std::vector<int> fishIds, fishChances, fishWaterTypes;
    std::vector<s_MapLocation> expLocations, coinLocations;
    std::vector<s_MapFileSound> sounds;
    std::vector<s_MapFileSound> music;
    bool hasMinimapCrop = false;
    int T = 0, R = 0, B = 0, L = 0;
    std::string Icon;  // at most 29 characters
};

class c_MapFile {
public:
    static constexpr int kMaxSide = 256;  // a cell's column and row are bytes

    enum e_State { kNotRead, kRead, kMissing, kMalformed, kNoGrid, kBadSize };

    c_MapFile() = default;
    // Waits for the worker of a Begin that was not finished.
    ~c_MapFile();
    c_MapFile(const c_MapFile&) = delete;
    c_MapFile& operator=(const c_MapFile&) = delete;

    // The map file of that name, read and checked. `npcCount`: NPC ids must lie below it (-1: not
    // checked). True when the file is usable; false with the reason in Why().
    bool Load(const char* mapName, int npcCount);
    // The same from a text (the file name is for the messages).
    bool Read(const char* mapName, std::string text, int npcCount);
    // The same as Load and Read, the cells, layer 2, the condition tiles and the NPCs still being
    // read when they return true. Whether the file is usable is known when they return.
    bool Begin(const char* mapName, int npcCount);
    bool BeginText(const char* mapName, std::string text, int npcCount);
    // How many leading cells of the grid (slots 0, 1, ...) are final, waiting until more than
    // `have` are or the reading has ended. After Load or Read: all of them.
    size_t CellsRead(size_t have);
    // The records of the first CellsRead(...) cells, by slot.
    const s_MapFileTile* Cells() const { return m_CellBase; }
    // Waits for the reading to end and reads the rest (no-op after Load or Read). A failure of the
    // worker (out of memory) is thrown from here.
    void Finish();

    // The path of a map's file.
    static std::string PathOf(const char* mapName);
    // Map names become file paths, and they come from saves, cloud backups, exits and the game data
    // file: a usable name is 1 to 49 letters, digits and underscores (no path can be formed from
    // it) and names a map the game ships (its file, plain or packed, exists).
    static bool IsSafeMapName(const char* name);
    static bool IsShippedMap(const char* name);
    static s_TileName SplitName(const char* name);

    e_State State() const { return m_State; }
    bool Usable() const { return m_State == kRead; }
    const std::string& Why() const { return m_Why; }
    // Problems found in a usable file, by kind: count and first case.
    const std::map<std::string, std::pair<int, std::string>>& Problems() const { return m_Problems; }
    // The root element (its resources are the map's sounds); null unless read.
    rapidxml::xml_node<>* Root() const { return m_Root; }

    int sizeX = 0;
    int sizeY = 0;
    s_MapFileInfo m_Info;
    std::vector<s_MapFileTile> m_Tiles;  // sizeX * sizeY, by slot
    std::vector<s_MapFileLayer2> m_Layer2;
    std::vector<s_MapFileCondition> m_Conditions;
    std::vector<s_MapFileTransition> m_Transitions;
    std::vector<s_MapFileNPC> m_NPCs;

private:
    void clear();
    static std::unique_ptr<char[]> fileText(const char* mapName);
    static std::unique_ptr<char[]> copyOf(const std::string& text);
    // `source`: the text as given, when it is at hand (else the file is read again on an error).
    bool read(const char* mapName, std::unique_ptr<char[]> text, int npcCount, const std::string* source);
    bool begin(const char* mapName, std::unique_ptr<char[]> text, int npcCount, const std::string* source);
    // Up to the grid's size: the text parsed, the MapInfo read, the grid's room made.
    bool readHead(const char* mapName, std::unique_ptr<char[]> text, const std::string* source);
    bool parse(const std::string* source);
    // `why` is prefixed with the file's name unless it names it already.
    bool refuse(e_State state, const std::string& why, bool named = true);
    void problem(const char* kind, const std::string& example);
    void reportProblems() const;
    bool inGrid(int column, int row) const { return column >= 0 && row >= 0 && column < sizeX && row < sizeY; }
    void readInfo(rapidxml::xml_node<>* info);
    // The grid's size and room for its records; false when it cannot be used.
    bool gridSize(rapidxml::xml_node<>* tiles);
    // The cells, then what the worker reads after them.
    void readCells(rapidxml::xml_node<>* tiles);
    void readAfterCells(int npcCount);
    // The records past the cells that are read on the calling thread, and the problems reported.
    void readLast();
    // Makes `cells` leading cells final for CellsRead.
    void publish(size_t cells);
    void stopWorker();
    void readLayer2(rapidxml::xml_node<>* layer2);
    void readConditions(rapidxml::xml_node<>* conditions);
    void readTransitions(rapidxml::xml_node<>* transitions);
    void readNPCs(rapidxml::xml_node<>* npcs, int npcCount);
    // Whether a map name read at `what` may be used, reporting it otherwise.
    bool shippedMap(const char* name, const char* what);

    std::string m_Name;
    std::unique_ptr<char[]> m_Text;  // the parsed text, which the records point into
    rapidxml::xml_document<> m_Doc;
    rapidxml::xml_node<>* m_Root = nullptr;
    e_State m_State = kNotRead;
    std::string m_Why;
    std::map<std::string, std::pair<int, std::string>> m_Problems;
    std::map<std::string, bool> m_Shipped;  // map names looked for, and whether they ship

    // The reading of Begin. The worker writes the records, the problems and the counts below it
    // publishes; the calling thread reads the published cells and, after joining, the rest.
    std::thread m_Worker;
    bool m_Streaming = false;
    static constexpr uint32_t kEnded = 1u << 31;  // or-ed into m_CellsFinal: no more cells come
    std::atomic<uint32_t> m_CellsFinal{0};
    std::exception_ptr m_WorkerError;
    std::mutex m_CellsLock;  // held to publish, so that a waiter cannot miss it
    std::condition_variable m_CellsMore;
    const s_MapFileTile* m_CellBase = nullptr;  // m_Tiles' storage, reserved whole before reading
    rapidxml::xml_node<>* m_Grid = nullptr;     // the tiles element
};
