/*
 * Parses a map's XML text in place and turns it into flat records for cells, second-layer tiles,
 * condition tiles, exits and NPCs, many of whose text fields point into the text buffer the object
 * keeps. Loading starts with a head step that parses, reads the map info and checks the grid size,
 * and a file can be refused only there. The cells come next, then the lists that depend on the
 * grid, then the exits and the report. The streaming entry points run the middle part on a worker
 * thread: the caller takes finished cells through CellsRead and must call Finish before using the
 * other lists.
 */
#include "world/c_MapFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/Statistics.h"
#include "core/c_DataFile.h"
#include "core/c_XmlText.h"
#include "platform/FileUtils.h"

namespace {

using Node = rapidxml::xml_node<>;
using Attr = rapidxml::xml_attribute<>;

// IsSafeMapName rejects a name longer than the first limit, while music and icon names longer than
// theirs are cut to length by clipped.
constexpr size_t kMaxMapName = 49;
constexpr size_t kMaxMusicName = 99;
constexpr size_t kMaxIcon = 29;

// N counts the literal's closing NUL, so the text compared is N - 1 characters long. Sizes are
// compared first, which keeps "x" from matching a longer name that starts with x.
template <size_t N>
bool is(const Attr* a, const char (&name)[N]) {
    return a->name_size() == N - 1 && std::memcmp(a->name(), name, N - 1) == 0;
}

template <size_t N>
bool isElement(const Node* n, const char (&name)[N]) {
    return n->name_size() == N - 1 && std::memcmp(n->name(), name, N - 1) == 0;
}

// atoi of the value. A map file holds hundreds of thousands of numbers, nearly all plain digits:
// those are read here directly, anything else as atoi reads it.
[[gnu::noinline]] int anyAtoi(const char* p) { return std::atoi(p); }

// The loop stops after nine digits because 999999999 still fits an int, so v cannot overflow.
// "-12" skips the sign, gathers 12 and returns -12. An empty value, a leading plus or space,
// trailing text or a tenth digit does not end on a NUL after one to nine digits and goes to atoi.
[[gnu::always_inline]] inline int digitsOrAtoi(const char* p) {
    const char* q = p + (*p == '-');
    int v = 0, digits = 0;
    while (*q >= '0' && *q <= '9' && digits < 9) v = v * 10 + (*q++ - '0'), ++digits;
    if (digits > 0 && *q == '\0') return *p == '-' ? -v : v;
    return anyAtoi(p);
}

[[gnu::always_inline]] inline int num(const Attr* a) { return digitsOrAtoi(a->value()); }

static_assert(sizeof(s_MapFileTile) <= 64, "a base cell's record fits a cache line");

// The characters of a value as a C string reads it: a character reference may have put a NUL
// before the value's end.
uint32_t textSize(const Attr* a) {
    const char* v = a->value();
    const size_t most = a->value_size();
    size_t n = 0;
    // Eight characters at a time while none is a NUL, as in nearly every value.
    for (; n + 8 <= most; n += 8) {
        // The value can start at any address, so the eight bytes are copied into the word instead
        // of being read through a cast pointer.
        uint64_t word;
        std::memcpy(&word, v + n, sizeof word);
        // Nonzero when one of the eight bytes is zero: a 0x00 byte becomes 0xFF after the
        // subtraction and keeps its top bit, while 0x41 becomes 0x40 and leaves nothing. The byte
        // loop that follows then finds the exact position, and also handles the last few
        // characters.
        if ((word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull) break;
    }
    while (n < most && v[n]) ++n;
    return static_cast<uint32_t>(n);
}

// The element children of a node: text between elements is not a child the map reads.
template <class F>
void forElements(Node* parent, F&& f) {
    // An element the file leaves out arrives here as null and counts as having no children, so
    // callers pass first_node results unchecked. A return inside the callback skips just that one
    // element.
    if (!parent) return;
    for (Node* n = parent->first_node(); n; n = n->next_sibling())
        if (n->type() == rapidxml::node_element) f(n);
}

std::string clipped(const char* text, size_t most) {
    std::string s = text ? text : "";
    if (s.size() > most) s.resize(most);
    return s;
}

// Two ints of at most 11 characters each, four characters of punctuation and the NUL make 27, so
// 32 bytes hold any pair, including coordinates far outside the grid.
std::string cell(int column, int row) {
    char text[32];
    std::snprintf(text, sizeof text, "(%d, %d)", column, row);
    return text;
}

}  // namespace

std::string c_MapFile::PathOf(const char* mapName) {
    return std::string("tolm_scenes/tolm_maps/") + (mapName ? mapName : "") + ".data";
}

// Names from map files end up in file paths. Allowing just letters, digits and underscores keeps
// out slashes and dots, so a name cannot point outside the maps folder. A name of 49 characters
// passes and the 50th fails it; null and empty names fail too.
bool c_MapFile::IsSafeMapName(const char* name) {
    if (!name || !*name) return false;
    size_t n = 0;
    for (const char* p = name; *p; ++p, ++n) {
        const char c = *p;
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok || n >= kMaxMapName) return false;
    }
    return true;
}

bool c_MapFile::IsShippedMap(const char* name) {
    if (!IsSafeMapName(name)) return false;
    const std::string path = PathOf(name);
    const vx::FileUtils& files = vx::FileUtils::instance();
    // A map counts as present under either of two file names, the path with a "c" appended or the
    // plain path.
    return files.isFileExist(path + "c") || files.isFileExist(path);
}

// Returns pointers into the given name, not copies, so they last as long as it does. "tile_12"
// gives number 12 and image "12", while node stays the whole name. A name that does not start with
// t keeps its full image but still has its number read from the sixth character.
s_TileName c_MapFile::SplitName(const char* name) {
    s_TileName out;
    if (!name) return out;
    out.node = name;
    out.image = name;
    // Testing the five characters one after another stops at the NUL of a short name. With exactly
    // five, name + 5 is the NUL itself and the number reads as 0.
    if (name[0] && name[1] && name[2] && name[3] && name[4]) {
        out.number = digitsOrAtoi(name + 5);
        if (name[0] == 't') out.image = name + 5;
    }
    return out;
}

void c_MapFile::clear() {
    // The worker reads the text and the nodes and fills the lists, so it has to be finished before
    // any of them is cleared.
    stopWorker();
    m_Grid = nullptr;
    m_CellBase = nullptr;
    // The nodes point into m_Text, so the document is emptied before the text is freed.
    m_Doc.clear();
    m_Root = nullptr;
    m_Text.reset();
    m_Why.clear();
    m_Problems.clear();
    m_Shipped.clear();
    sizeX = sizeY = 0;
    m_Info = s_MapFileInfo();
    m_Tiles.clear();
    m_Layer2.clear();
    m_Conditions.clear();
    m_Transitions.clear();
    m_NPCs.clear();
}

// The text of a map's file, or of a given text, as the parser writes into it.
std::unique_ptr<char[]> c_MapFile::fileText(const char* mapName) {
    size_t length = 0;
    return std::unique_ptr<char[]>(c_DataFile::Load(PathOf(mapName).c_str(), &length));
}

std::unique_ptr<char[]> c_MapFile::copyOf(const std::string& text) {
    // One byte more than the size, so that the terminating NUL is copied as well; the parser needs
    // it to find the end. The caller's string stays intact for a second parse.
    auto copy = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

// A negative npcCount turns off the upper check on NPC ids in readNPCs.
bool c_MapFile::Load(const char* mapName, int npcCount) { return read(mapName, fileText(mapName), npcCount, nullptr); }

bool c_MapFile::Read(const char* mapName, std::string text, int npcCount) {
    return read(mapName, copyOf(text), npcCount, &text);
}

// Drops whatever was read so far, so a refused file leaves empty lists and a 0 x 0 grid. It
// returns false so that callers can return its result directly. Pass named as false when the
// reason already carries the file's name.
bool c_MapFile::refuse(e_State state, const std::string& why, bool named) {
    m_State = state;
    m_Why = named ? m_Name + ": " + why : why;
    m_Doc.clear();
    m_Root = nullptr;
    sizeX = sizeY = 0;
    m_Tiles.clear();
    m_Layer2.clear();
    m_Conditions.clear();
    m_Transitions.clear();
    m_NPCs.clear();
    m_Info = s_MapFileInfo();
    SendStatistic("BadMapFile", m_Why);
    return false;
}

// Keeps a count for each kind and the example of its first occurrence: three nameless tiles become
// one entry with 3 and the first one's cell. While streaming, the worker calls this, so the owning
// thread must leave m_Problems alone until the join.
void c_MapFile::problem(const char* kind, const std::string& example) {
    auto& entry = m_Problems[kind];
    if (entry.first++ == 0) entry.second = example;
}

void c_MapFile::reportProblems() const {
    for (const auto& [kind, entry] : m_Problems)
        SendStatistic("BadMapData",
                      m_Name + ": " + std::to_string(entry.first) + " " + kind + " (first: " + entry.second + ")");
}

// Does everything that can refuse a file, on the calling thread. When it returns true, the map
// info, the grid size and the address of the first cell are settled and the worker does not change
// them.
bool c_MapFile::readHead(const char* mapName, std::unique_ptr<char[]> text, const std::string* source) {
    clear();
    m_Name = PathOf(mapName);
    m_Text = std::move(text);
    // The text may hold a NUL sooner than its end; the parser stops there.
    if (!m_Text || m_Text[0] == '\0') return refuse(kMissing, "missing or empty");
    // The source text is needed only here, to describe a parse error.
    if (!parse(source)) return false;
    m_Root = m_Doc.first_node("root");
    if (!m_Root) return refuse(kNoGrid, "no root element");

    if (Node* info = m_Root->first_node("MapInfo")) readInfo(info);
    m_Grid = m_Root->first_node("tiles");
    if (!m_Grid) return refuse(kNoGrid, "no tiles element");
    if (!gridSize(m_Grid)) return false;
    // Nothing read after this refuses the file.
    m_State = kRead;
    return true;
}

bool c_MapFile::read(const char* mapName, std::unique_ptr<char[]> text, int npcCount, const std::string* source) {
    if (!readHead(mapName, std::move(text), source)) return false;
    readCells(m_Grid);
    readAfterCells(npcCount);
    readLast();
    return true;
}

// Runs after readCells because readLayer2 sizes its table by m_Tiles, which holds one record per
// cell only once the cells are done.
void c_MapFile::readAfterCells(int npcCount) {
    readLayer2(m_Root->first_node("layer2"));
    readConditions(m_Root->first_node("conditions"));
    readNPCs(m_Root->first_node("NPCs"), npcCount);
}

void c_MapFile::readLast() {
    // Exits look for the maps they lead to, which asks the file system: on the calling thread.
    readTransitions(m_Root->first_node("transitions"));
    // Comes last so that the problems found in the exits are part of the report.
    reportProblems();
}

bool c_MapFile::Begin(const char* mapName, int npcCount) {
    return begin(mapName, fileText(mapName), npcCount, nullptr);
}

// The worker never touches the source string, which only readHead uses, so this parameter may go
// away when the call returns.
bool c_MapFile::BeginText(const char* mapName, std::string text, int npcCount) {
    return begin(mapName, copyOf(text), npcCount, &text);
}

bool c_MapFile::begin(const char* mapName, std::unique_ptr<char[]> text, int npcCount, const std::string* source) {
    if (!readHead(mapName, std::move(text), source)) return false;
    // No worker runs yet, so a relaxed store is enough; starting the thread makes it visible
    // there.
    m_CellsFinal.store(0, std::memory_order_relaxed);
    m_WorkerError = nullptr;
    // Set before the thread starts because readCells tests it to decide whether to publish. It is
    // cleared only after a join, or when no thread could be started, so the worker never sees it
    // change.
    m_Streaming = true;
    try {
        m_Worker = std::thread([this, npcCount] {
            try {
                readCells(m_Grid);
                readAfterCells(npcCount);
            } catch (...) {
                // An exception leaving the thread function would end the program. It is kept here
                // and thrown again by Finish on the calling thread.
                m_WorkerError = std::current_exception();
            }
            // The end flag shares a word with the cell count, so the count is carried over. It is
            // published after a failure too; otherwise a caller waiting in CellsRead would never
            // wake.
            publish(kEnded | (m_CellsFinal.load(std::memory_order_relaxed) & ~kEnded));
        });
    } catch (const std::system_error&) {
        // No thread to be had: the file is read here.
        m_Streaming = false;
        // With streaming off, the whole file is complete when begin returns: CellsRead gives the
        // full count at once and Finish has nothing left to do.
        readCells(m_Grid);
        readAfterCells(npcCount);
        readLast();
    }
    return true;
}

void c_MapFile::publish(size_t cells) {
    {
        // Storing under the lock closes the gap between a waiter's test and its sleep, where a
        // notification would be lost. The release order pairs with the acquire load in CellsRead,
        // so a reader that sees the count also sees the records behind it.
        std::lock_guard<std::mutex> lock(m_CellsLock);
        m_CellsFinal.store(static_cast<uint32_t>(cells), std::memory_order_release);
    }
    m_CellsMore.notify_all();
}

// Returns how many cells from the start of the grid are final, waiting until that exceeds have or
// the worker has ended. With have at 256 and 256 published it sleeps, and returns 512 once that is
// published. A result no greater than have while streaming means the worker ended without more
// cells. Read these cells through their fixed base address, since the worker may still be growing
// the vector.
size_t c_MapFile::CellsRead(size_t have) {
    if (!m_Streaming) return m_Tiles.size();
    uint32_t v = m_CellsFinal.load(std::memory_order_acquire);
    auto ready = [&] { return (v & ~kEnded) > have || (v & kEnded); };
    if (!ready()) {
        std::unique_lock<std::mutex> lock(m_CellsLock);
        m_CellsMore.wait(lock, [&] {
            v = m_CellsFinal.load(std::memory_order_acquire);
            return ready();
        });
    }
    return v & ~kEnded;
}

// Call after Begin or BeginText, before using the lists that follow the cells. The join makes the
// worker's writes visible here. If the worker failed, its exception is thrown again and the exits
// are not read. Without a running stream this does nothing.
void c_MapFile::Finish() {
    if (!m_Streaming) return;
    m_Worker.join();
    m_Streaming = false;
    if (m_WorkerError) {
        std::exception_ptr error = m_WorkerError;
        m_WorkerError = nullptr;
        std::rethrow_exception(error);
    }
    readLast();
}

// Waits for the worker instead of interrupting it, then discards any error it kept. The exits are
// not read and no problems are reported.
void c_MapFile::stopWorker() {
    if (m_Worker.joinable()) m_Worker.join();
    m_Streaming = false;
    m_WorkerError = nullptr;
}

// The worker uses this object, and destroying a thread that is still joinable would end the
// program.
c_MapFile::~c_MapFile() { stopWorker(); }

bool c_MapFile::parse(const std::string* source) {
    // The parser writes into the text. A map file is large, so it is not copied beforehand to find
    // the line of an error: a malformed file is parsed again from an intact text for that.
    try {
        c_XmlText::ParseInPlace(m_Doc, m_Text.get());
        return true;
    } catch (const rapidxml::parse_error&) {
    }
    std::string again;
    // A given text is taken from its intact original; a file is loaded again by m_Name, which is
    // its path.
    if (source) {
        again = *source;
    } else {
        size_t length = 0;
        char* text = c_DataFile::Load(m_Name.c_str(), &length);
        again.assign(text, length);
        delete[] text;
    }
    rapidxml::xml_document<> doc;
    std::string why;
    // If this second parse succeeds, there is no message from it, so a general reason is made up
    // here. The file is refused either way, since m_Text was already altered by the failed parse.
    if (c_XmlText::Parse(doc, again.data(), m_Name.c_str(), &why)) why = m_Name + ": not well-formed";
    return refuse(kMalformed, why, false);
}

bool c_MapFile::shippedMap(const char* name, const char* what) {
    // A map's exits lead to a handful of maps: each is looked for once.
    auto known = m_Shipped.find(name);
    // Only the file lookup is remembered. Each further use of a bad name still reaches problem and
    // raises its count.
    if (known == m_Shipped.end()) known = m_Shipped.emplace(name, IsShippedMap(name)).first;
    if (known->second) return true;
    problem(IsSafeMapName(name) ? "map names that name no shipped map" : "unusable map names",
            std::string(what) + " \"" + clipped(name, 60) + "\"");
    return false;
}

// Attributes that are missing leave the defaults of s_MapFileInfo, and unknown ones are passed
// over.
void c_MapFile::readInfo(Node* info) {
    s_MapFileInfo& m = m_Info;
    m.present = true;
    for (Attr* a = info->first_attribute(); a; a = a->next_attribute()) {
        if (is(a, "id")) m.id = num(a);
        else if (is(a, "VolumeDay")) m.VolumeDay = num(a);
        else if (is(a, "VolumeNight")) m.VolumeNight = num(a);
        else if (is(a, "LightRespawnX")) m.LightRespawnX = num(a);
        else if (is(a, "LightRespawnY")) m.LightRespawnY = num(a);
        else if (is(a, "ColorR")) m.ColorR = num(a);
        else if (is(a, "ColorG")) m.ColorG = num(a);
        else if (is(a, "ColorB")) m.ColorB = num(a);
        else if (is(a, "MusicDay")) m.MusicDay = clipped(a->value(), kMaxMusicName);
        else if (is(a, "MusicNight")) m.MusicNight = clipped(a->value(), kMaxMusicName);
        else if (is(a, "LightRespawnMap")) m.LightRespawnMap = a->value();
        else if (is(a, "Type")) {
            // An unknown type gives 0, the same as "Outside".
            const char* t = a->value();
            m.Type = !std::strcmp(t, "Outside") ? 0
                     : !std::strcmp(t, "Cave") ? 1
                     : !std::strcmp(t, "Inside") ? 2
                     : !std::strcmp(t, "OutsideNoMap") ? 3
                                                       : 0;
        } else if (is(a, "Past")) m.Past = true;
    }
    // The respawn map becomes a file path when the player is sent there.
    if (!m.LightRespawnMap.empty() && !shippedMap(m.LightRespawnMap.c_str(), "LightRespawnMap")) {
        // Done after the attribute loop because the coordinates may come after the map name.
        // Without a usable map they mean nothing, so all three are reset together.
        m.LightRespawnMap.clear();
        m.LightRespawnX = m.LightRespawnY = 0;
    }

    forElements(info, [&](Node* c) {
        if (isElement(c, "fish")) {
            int id = 0, chance = 0, water = 0;
            for (Attr* a = c->first_attribute(); a; a = a->next_attribute()) {
                if (is(a, "id")) id = num(a);
                else if (is(a, "chance")) chance = num(a);
                else if (is(a, "WaterType")) water = num(a);
            }
            // The three lists are parallel: entry i of each belongs to the same fish, so all three
            // grow together, with 0 for an attribute that is missing.
            m.fishIds.push_back(id);
            m.fishChances.push_back(chance);
            m.fishWaterTypes.push_back(water);
        } else if (isElement(c, "ExpLocation") || isElement(c, "CoinLocation")) {
            s_MapLocation l;
            for (Attr* a = c->first_attribute(); a; a = a->next_attribute()) {
                if (is(a, "PosX")) l.PosX = num(a);
                else if (is(a, "PosY")) l.PosY = num(a);
                else if (is(a, "Size")) l.Size = num(a);
                else if (is(a, "Level")) l.Level = num(a);
            }
            (isElement(c, "ExpLocation") ? m.expLocations : m.coinLocations).push_back(l);
        } else if (isElement(c, "Sound") || isElement(c, "MusicDay")) {
            // Sound and music zones share one record and the same attributes; the element's name
            // decides which list it joins. This MusicDay is a child element, separate from the
            // attribute of that name read above.
            s_MapFileSound s;
            for (Attr* a = c->first_attribute(); a; a = a->next_attribute()) {
                if (is(a, "name")) s.name = a->value();
                else if (is(a, "Type")) s.type = a->value();
                else if (is(a, "topleftX")) s.topleftX = num(a);
                else if (is(a, "topleftY")) s.topleftY = num(a);
                else if (is(a, "bottomrightX")) s.bottomrightX = num(a);
                else if (is(a, "bottomrightY")) s.bottomrightY = num(a);
                else if (is(a, "timer")) s.timer = num(a);
                else if (is(a, "Volume")) s.volume = num(a);
            }
            const bool sound = isElement(c, "Sound");
            if (!s.name) {
                problem(sound ? "sound zones without a name" : "music zones without a name",
                        std::to_string(sound ? m.sounds.size() : m.music.size()));
                return;
            }
            (sound ? m.sounds : m.music).push_back(s);
        } else if (isElement(c, "MinimapCrop") && !m.hasMinimapCrop) {
            // Setting the flag makes the first MinimapCrop the one that counts; later ones match
            // no branch.
            m.hasMinimapCrop = true;
            for (Attr* a = c->first_attribute(); a; a = a->next_attribute()) {
                if (is(a, "T")) m.T = num(a);
                else if (is(a, "R")) m.R = num(a);
                else if (is(a, "B")) m.B = num(a);
                else if (is(a, "L")) m.L = num(a);
                else if (is(a, "Icon")) m.Icon = clipped(a->value(), kMaxIcon);
            }
        }
    });
}

// A missing size stays 0 and is refused like one out of range. Columns and rows are later stored
// in uint8_t, which needs kMaxSide to be no more than 256.
bool c_MapFile::gridSize(Node* tiles) {
    int w = 0, h = 0;
    for (Attr* a = tiles->first_attribute(); a; a = a->next_attribute()) {
        if (is(a, "sizeX")) w = num(a);
        else if (is(a, "sizeY")) h = num(a);
    }
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
        return refuse(kBadSize, "grid of " + std::to_string(w) + " x " + std::to_string(h) + " cells (1 to " +
                                    std::to_string(kMaxSide) + " on each side)");
    sizeX = w;
    sizeY = h;
    // The records are never moved: cells handed out while the rest is read stay where they are.
    m_Tiles.clear();
    // Room for every cell is taken at once, so neither appending records nor the resize in
    // readCells reallocates. That also makes it valid to take the base address while the list is
    // still empty.
    m_Tiles.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
    m_CellBase = m_Tiles.data();
    return true;
}

void c_MapFile::readCells(Node* tiles) {
    const int w = sizeX;
    const size_t cells = static_cast<size_t>(sizeX) * static_cast<size_t>(sizeY);
    // A sound file lists its cells in slot order: while it does, each record is appended where it
    // belongs and the grid is written once, and the cells read so far are final. The first cell out
    // of that order spreads the records over the whole grid and places the rest where they say.
    bool inOrder = true;
    // Grows the list to the full grid, keeping the records already in it, and switches to placing
    // by slot. Calls after the first change nothing.
    auto spread = [&] {
        if (inOrder) m_Tiles.resize(cells);
        inOrder = false;
    };
    std::vector<uint8_t> taken(cells, 0);

    size_t seq = 0;
    forElements(tiles, [&](Node* c) {
        // Extra elements have no place in the grid; they are counted and skipped. seq keeps
        // advancing, but the example kept is the first one's number.
        if (seq >= cells) {
            problem("tiles beyond the grid's size", "element " + std::to_string(seq + 1));
            ++seq;
            return;
        }
        // The place follows from the element's position in the file: with w at 10, the element
        // with seq 23 gets column 3, row 2. A nameless element uses up its place too.
        const int column = static_cast<int>(seq % static_cast<size_t>(w));
        const int row = static_cast<int>(seq / static_cast<size_t>(w));
        ++seq;
        // In order, the record is read in its place at the end of the list rather than copied
        // there.
        s_MapFileTile spare;
        s_MapFileTile& t = inOrder ? m_Tiles.emplace_back() : spare;
        t.column = static_cast<uint8_t>(column);
        t.row = static_cast<uint8_t>(row);
        // An element without x and y claims cell (0, 0). If that is taken, it falls back to its
        // own place below.
        int x = 0, y = 0;
        for (Attr* a = c->first_attribute(); a; a = a->next_attribute()) {
            const char* n = a->name();
            // Branching on the first letter saves most of the name comparisons for each attribute.
            // A new attribute starting with n, x, y or b must go under that letter, as the default
            // branch never sees it.
            switch (n[0]) {
                case 'n':
                    if (is(a, "name")) {
                        t.name = a->value();
                        t.nameSize = textSize(a);
                        // Split while the name is at hand; the builder takes the parts.
                        const s_TileName split = SplitName(t.name);
                        t.number = split.number;
                        // The image part lies inside the same name, so an offset is enough: 5 for
                        // a name of five or more characters starting with t, otherwise 0.
                        t.imageAt = static_cast<uint8_t>(split.image - t.name);
                    } else if (is(a, "nomonster")) {
                        t.nomonster = num(a) != 0;
                    }
                    else if (is(a, "nocrossnorth")) t.walls[0] = true;
                    else if (is(a, "nocrosseast")) t.walls[1] = true;
                    else if (is(a, "nocrosssouth")) t.walls[2] = true;
                    else if (is(a, "nocrosswest")) t.walls[3] = true;
                    break;
                case 'x':
                    if (is(a, "x")) x = num(a);
                    break;
                case 'y':
                    if (is(a, "y")) y = num(a);
                    break;
                case 'b':
                    if (is(a, "block")) t.block = static_cast<int8_t>(num(a));
                    else if (is(a, "bbL")) t.bb[0] = num(a);
                    else if (is(a, "bbR")) t.bb[1] = num(a);
                    else if (is(a, "bbT")) t.bb[2] = num(a);
                    else if (is(a, "bbB")) t.bb[3] = num(a);
                    break;
                default:
                    if (is(a, "DoT")) t.dot = num(a);
                    else if (is(a, "DoTAnimation")) t.dotAnimation = num(a), t.hasDotAnimation = true;
                    else if (is(a, "AcceptCondition"))
                        t.acceptCondition = static_cast<int16_t>(num(a)), t.hasAcceptCondition = true;
                    else if (is(a, "WorkbenchTool"))
                        t.workbenchTool = static_cast<int8_t>(num(a)), t.hasWorkbenchTool = true;
                    else if (is(a, "MustKeepVisible")) t.mustKeepVisible = true;
                    else if (is(a, "Sleep")) t.sleep = true;
                    else if (is(a, "seed")) t.seed = num(a), t.hasSeed = true;
                    break;
            }
        }
        // A record read at the end that does not stay there leaves it, and the order ends.
        const size_t own = seq - 1;
        auto moveOut = [&] {
            if (!inOrder) return;
            // The copy comes before pop_back because t refers to the very record being removed.
            // Afterwards only spare may be used; when order was already lost, t is spare from the
            // start.
            spare = t;
            m_Tiles.pop_back();
            spread();
        };
        if (!t.name) {
            problem("tiles without a name", "cell " + cell(column, row));
            moveOut();
            return;
        }
        // The cell is stored where the element says, drawn where its place in the sequence is; in
        // a sound file the two agree.
        size_t slot = own;
        // With w at 10, x 3 and y 2 give slot 23, the place of the element with seq 23, so it
        // stays. If that element says x 5 instead, it is stored in slot 25 but keeps column 3, row
        // 2. A stated cell that is outside the grid or taken falls back to the element's own
        // place, and the element is dropped if that is taken too.
        if (inGrid(x, y) && !taken[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(w)]) {
            slot = static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(w);
        } else if (taken[own]) {
            problem("tiles dropped: their cell and their place are both taken", "x, y " + cell(x, y));
            moveOut();
            return;
        } else {
            problem("tiles outside the grid or on a taken cell", "x, y " + cell(x, y) + " at " + cell(column, row));
        }
        taken[slot] = 1;
        // Here the list holds exactly seq records, so seq is also the count of final cells,
        // published at 256, 512 and so on. Once order is lost nothing is published until the end,
        // but published slots are marked taken and no later element can overwrite them.
        if (inOrder && slot == own) {
            // The map builder takes the cells in batches.
            if (m_Streaming && (seq & 255) == 0) publish(seq);
            return;
        }
        moveOut();
        m_Tiles[slot] = spare;
    });
    // A file that lists its cells in order but stops early still has a short list here; this gives
    // every slot a record.
    spread();

    size_t filled = 0;
    for (size_t slot = 0; slot < cells; ++slot) {
        if (taken[slot]) continue;
        s_MapFileTile& t = m_Tiles[slot];
        t = s_MapFileTile();
        t.column = static_cast<uint8_t>(slot % static_cast<size_t>(w));
        t.row = static_cast<uint8_t>(slot / static_cast<size_t>(w));
        t.block = 1;
        // The example text is built only for the first gap, as there may be thousands; the others
        // just raise the count. Both lines must use the same wording, since it is the key.
        if (filled++ == 0) problem("cells without a tile, made solid", "cell " + cell(t.column, t.row));
        else ++m_Problems["cells without a tile, made solid"].first;
    }
    // All cells are final now, so the caller can go on with them while the worker reads the
    // remaining lists.
    if (m_Streaming) publish(cells);
}

// One record per cell is kept. A duplicate overwrites the earlier record where it stands: if a
// cell's tile was the fifth added, seen holds 5 and the later one replaces m_Layer2[4], leaving
// the order of the list unchanged.
void c_MapFile::readLayer2(Node* layer2) {
    std::vector<uint32_t> seen(m_Tiles.size(), 0);  // 1 + the index of the cell's record
    forElements(layer2, [&](Node* c) {
        s_MapFileLayer2 t;
        for (Attr* a = c->first_attribute(); a; a = a->next_attribute()) {
            if (is(a, "name")) t.name = a->value(), t.nameSize = textSize(a);
            else if (is(a, "posX")) t.column = num(a);
            else if (is(a, "posY")) t.row = num(a);
            else if (is(a, "fulltop")) t.fulltop = true;
            else if (is(a, "MustKeepVisible")) t.mustKeepVisible = true;
        }
        if (!t.name) return problem("layer-2 tiles without a name", "cell " + cell(t.column, t.row));
        if (!inGrid(t.column, t.row)) return problem("layer-2 tiles outside the grid", "cell " + cell(t.column, t.row));
        // The grid check must come before this, as the index would otherwise fall outside seen.
        uint32_t& s = seen[static_cast<size_t>(t.column) + static_cast<size_t>(t.row) * static_cast<size_t>(sizeX)];
        if (s) {
            problem("layer-2 tiles on a cell that has one (the later one kept)", "cell " + cell(t.column, t.row));
            m_Layer2[s - 1] = t;
            return;
        }
        m_Layer2.push_back(t);
        s = static_cast<uint32_t>(m_Layer2.size());
    });
}

// The condition attribute may be repeated, and every value is collected. Several records for the
// same cell are all kept, in file order.
void c_MapFile::readConditions(Node* conditions) {
    forElements(conditions, [&](Node* c) {
        s_MapFileCondition t;
        bool hasGiveItem = false, hasAmount = false, hasExplosionType = false;
        int amount = 0, explosionType = 0;
        for (Attr* a = c->first_attribute(); a; a = a->next_attribute()) {
            if (is(a, "condition")) t.conditions.push_back(static_cast<int16_t>(num(a)));
            else if (is(a, "name")) t.name = a->value(), t.nameSize = textSize(a);
            else if (is(a, "posX")) t.column = num(a);
            else if (is(a, "posY")) t.row = num(a);
            else if (is(a, "block")) t.block = num(a);
            else if (is(a, "Sleep")) t.sleep = true;
            else if (is(a, "nomonster")) t.nomonster = num(a);
            else if (is(a, "removecondition")) t.removecondition = num(a);
            else if (is(a, "object")) t.object = num(a);
            else if (is(a, "WorkbenchTool")) t.workbenchTool = num(a), t.hasWorkbenchTool = true;
            else if (is(a, "layer2")) t.layer2 = true;
            else if (is(a, "Button")) t.button = true;
            else if (is(a, "StepOver")) t.stepOver = true;
            else if (is(a, "spell")) t.spell = num(a);
            else if (is(a, "AcceptCondition")) t.acceptCondition = num(a), t.hasAcceptCondition = true;
            else if (is(a, "fulltop")) t.fulltop = true;
            else if (is(a, "MustKeepVisible")) t.mustKeepVisible = true;
            else if (is(a, "GiveItem")) t.giveItem = num(a), hasGiveItem = true;
            else if (is(a, "Amount")) amount = num(a), hasAmount = true;
            else if (is(a, "Sound")) t.sound = a->value();
            else if (is(a, "Explosion")) t.explosion = true;
            else if (is(a, "ExplosionType")) explosionType = num(a), hasExplosionType = true;
            else if (is(a, "DoT")) t.dot = num(a);
            else if (is(a, "DoTAnimation")) t.dotAnimation = num(a), t.hasDotAnimation = true;
            else if (is(a, "bbL")) t.bb[0] = num(a), t.hasBox = true;
            else if (is(a, "bbR")) t.bb[1] = num(a), t.hasBox = true;
            else if (is(a, "bbT")) t.bb[2] = num(a), t.hasBox = true;
            else if (is(a, "bbB")) t.bb[3] = num(a), t.hasBox = true;
        }
        // Attributes come in any order, so these two wait until all are read: an amount counts
        // only with GiveItem, and an explosion type only with Explosion.
        if (hasGiveItem && hasAmount) t.amount = amount;
        if (t.explosion && hasExplosionType) t.explosionType = explosionType;
        if (!t.name) return problem("condition tiles without a name", "cell " + cell(t.column, t.row));
        if (!inGrid(t.column, t.row))
            return problem("condition tiles outside the grid", "cell " + cell(t.column, t.row));
        if (t.conditions.empty())
            return problem("condition tiles without a condition", "cell " + cell(t.column, t.row));
        m_Conditions.push_back(std::move(t));
    });
}

// Needs the grid size for its check and asks for files through shippedMap, which has already
// counted the problem when it returns false.
void c_MapFile::readTransitions(Node* transitions) {
    forElements(transitions, [&](Node* c) {
        s_MapFileTransition t;
        for (Attr* a = c->first_attribute(); a; a = a->next_attribute()) {
            if (is(a, "x")) t.column = num(a);
            else if (is(a, "y")) t.row = num(a);
            else if (is(a, "name")) t.name = a->value();
            else if (is(a, "leadToX")) t.leadToX = num(a);
            else if (is(a, "leadToY")) t.leadToY = num(a);
            else if (is(a, "condition")) t.condition = num(a);
            else if (is(a, "TowardCave")) t.towardCave = true;
            else if (is(a, "Height")) t.height = num(a);
            else if (is(a, "RequirementLevel")) t.requirementLevel = num(a);
            else if (is(a, "AmountInfo")) t.amountInfo = num(a);
            else if (is(a, "MapInfo")) t.mapInfo = a->value();
        }
        if (!inGrid(t.column, t.row)) return problem("exits outside the grid", "cell " + cell(t.column, t.row));
        if (!t.name) return problem("exits without a target map", "cell " + cell(t.column, t.row));
        if (!shippedMap(t.name, "exit target")) return;
        // The arrival cell is kept in bytes, as the saved position is.
        if (t.leadToX < 0 || t.leadToX > 255 || t.leadToY < 0 || t.leadToY > 255)
            problem("exits whose arrival cell does not fit a byte",
                    "cell " + cell(t.column, t.row) + " to " + cell(t.leadToX, t.leadToY));
        // An exit whose arrival cell does not fit a byte is reported but still added.
        m_Transitions.push_back(t);
    });
}

void c_MapFile::readNPCs(Node* npcs, int npcCount) {
    forElements(npcs, [&](Node* c) {
        s_MapFileNPC n;
        for (Attr* a = c->first_attribute(); a; a = a->next_attribute()) {
            if (is(a, "x")) n.column = num(a);
            else if (is(a, "y")) n.row = num(a);
            else if (is(a, "id")) n.id = num(a);
            else if (is(a, "DontShowBubble")) n.dontShowBubble = true;
            else if (is(a, "NightOnly")) n.nightOnly = true;
            else if (is(a, "DayOnly")) n.dayOnly = true;
            else if (is(a, "Condition")) n.condition = num(a);
            else if (is(a, "NotCondition")) n.notCondition = num(a);
        }
        if (!inGrid(n.column, n.row)) return problem("NPCs outside the grid", "cell " + cell(n.column, n.row));
        // With npcCount at 50, ids 0 to 49 are accepted. A count of 0 rejects every NPC, while a
        // negative one leaves only the test for negative ids.
        if (n.id < 0 || (npcCount >= 0 && n.id >= npcCount))
            return problem("NPCs of an unknown id", "id " + std::to_string(n.id) + " at " + cell(n.column, n.row));
        m_NPCs.push_back(n);
    });
}
