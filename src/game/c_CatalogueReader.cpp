/*
 * Parses a catalogue's XML inside a buffer the reader owns, so nodes, names and values point into
 * that buffer and last only until the next load or the reader's destruction. LoadFile and LoadText
 * both fill the buffer and end in parse(), which sets the root or leaves it null after a report.
 * Records are then read either attribute by attribute through the static helpers or in one pass
 * through c_AttributeSet, while c_FirstSearch finds the first record of many sections side by
 * side. Line numbers are worked out only when a report asks for one.
 */
#include "game/c_CatalogueReader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "base/Log.h"
#include "core/Statistics.h"
#include "core/c_DataFile.h"
#include "core/c_XmlText.h"
#include "save/c_UserData.h"

c_CatalogueReader::c_CatalogueReader(const char* file) : m_File(file ? file : "") {}

c_CatalogueReader::~c_CatalogueReader() { delete[] m_Text; }

bool c_CatalogueReader::LoadFile() {
    // An empty m_Original tells countLines to load the file again for its count.
    m_Original.clear();
    delete[] m_Text;
    m_Text = c_DataFile::Load(m_File.c_str(), &m_Length);
    if (m_Text[0] == 0) {
        const std::string why = m_File + " is missing or empty: the catalogue stays empty";
        vx::logAt(vx::LogLevel::Warning, "%s", why.c_str());
        CatalogueStat("BadCatalogueFile", why);
        m_Root = nullptr;
        return false;
    }
    return parse();
}

bool c_CatalogueReader::LoadText(const std::string& text) {
    m_Original = text;
    delete[] m_Text;
    m_Length = text.size();
    // The extra byte holds the terminating zero that the parser stops at.
    m_Text = new char[m_Length + 1];
    memcpy(m_Text, text.data(), m_Length);
    m_Text[m_Length] = 0;
    return parse();
}

bool c_CatalogueReader::parse() {
    // Cleared first so that every failure below leaves Root() null; the old tree goes too, since
    // its nodes point into a buffer already freed.
    m_Root = nullptr;
    m_Doc.clear();
    // Lines are counted only for a report, from the text as it was (the parser writes into it).
    m_LineStarts.clear();
    m_LinesCounted = false;
    try {
        c_XmlText::ParseInPlace(m_Doc, m_Text);
    } catch (const rapidxml::parse_error& e) {
        const int line = lineAt(e.where<char>());
        const std::string why = m_File + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + e.what();
        vx::logAt(vx::LogLevel::Warning, "%s: the catalogue stays empty", why.c_str());
        CatalogueStat("BadCatalogueFile", why);
        m_Doc.clear();
        return false;
    }
    m_Root = m_Doc.first_node("root");
    if (!m_Root) {
        vx::logAt(vx::LogLevel::Warning, "%s has no root element: the catalogue stays empty", m_File.c_str());
        CatalogueStat("BadCatalogueFile", m_File + ": no root element");
        return false;
    }
    return true;
}

// The node's name lies in m_Text, so its address serves as the position; a node of another text
// falls outside the buffer and gives 0.
int c_CatalogueReader::Line(const Node* node) const { return node ? lineAt(node->name()) : 0; }

void c_CatalogueReader::countLines() const {
    if (m_LinesCounted) return;
    m_LinesCounted = true;
    // The count needs untouched text because parsing may have overwritten newlines with
    // terminators. Hence the second load, freed at the end.
    char* original = m_Original.empty() ? c_DataFile::Load(m_File.c_str()) : nullptr;
    const char* text = original ? original : m_Original.c_str();
    const size_t length = original ? strlen(original) : m_Original.size();
    // A file changed on disk since it was read can only give wrong lines, never read outside.
    for (const char* p = static_cast<const char*>(memchr(text, '\n', length)); p;
         p = static_cast<const char*>(memchr(p + 1, '\n', length - static_cast<size_t>(p + 1 - text))))
        m_LineStarts.push_back(static_cast<size_t>(p - text));
    delete[] original;
}

int c_CatalogueReader::lineAt(const char* at) const {
    if (!m_Text || !at || at < m_Text || at > m_Text + m_Length) return 0;
    countLines();
    const size_t offset = static_cast<size_t>(at - m_Text);
    return 1 + static_cast<int>(std::upper_bound(m_LineStarts.begin(), m_LineStarts.end(), offset) -
                                m_LineStarts.begin());
}

void c_CatalogueReader::Report(const char* stat, const Node* node, const char* format, ...) const {
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    CatalogueStat(stat, m_File + ":" + std::to_string(Line(node)) + ": " + text);
}

const char* c_CatalogueReader::Text(const Node* node, const char* name) {
    if (!node) return nullptr;
    rapidxml::xml_attribute<>* a = node->first_attribute(name);
    return a ? a->value() : nullptr;
}

bool c_CatalogueReader::Has(const Node* node, const char* name) { return node && node->first_attribute(name); }

int c_CatalogueReader::Int(const Node* node, const char* name, int absent) {
    const char* v = Text(node, name);
    // The default stands in only for a missing attribute; one that is present but empty or not a
    // number reads as 0.
    return v ? ParseInt(v) : absent;
}

// Takes what ParseInt's quick path leaves: text that does not start with a digit, and numbers of
// ten digits or more.
int c_CatalogueReader::parseIntSlow(const char* p) {
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // 64 bits leave room for one digit past the int range, after which further digits are ignored.
    // 99999999999 stops growing at 9999999999 and is clamped to 2147483647; -2147483648 still
    // comes out exact.
    int64_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (v <= INT32_MAX) v = v * 10 + (*p - '0');
    if (negative) v = -v;
    return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int>(v));
}

float c_CatalogueReader::Float(const Node* node, const char* name, float absent) {
    const char* v = Text(node, name);
    return v ? static_cast<float>(atof(v)) : absent;
}

double c_CatalogueReader::Double(const Node* node, const char* name, double absent) {
    const char* v = Text(node, name);
    return v ? atof(v) : absent;
}

bool c_CatalogueReader::Flag(const Node* node, const char* name) {
    const char* v = Text(node, name);
    return v && IsTrue(v);
}

c_CatalogueReader::Node* c_CatalogueReader::First(const Node* parent, const char* first) {
    return parent ? parent->first_node(first) : nullptr;
}

void c_CatalogueReader::FirstOfEach(const std::vector<Node*>& parents, const char* name, std::vector<Node*>& firsts) {
    c_FirstSearch(parents, name, firsts).Finish();
}

namespace {

// Asks the cache for every line of a node: a search reads its name and its next sibling.
void prefetchNode(const rapidxml::xml_node<>* node) {
    const char* at = reinterpret_cast<const char*>(node);
    for (size_t k = 0; k < sizeof *node; k += 64) __builtin_prefetch(at + k);
    // A node need not start on a cache line: 96 bytes starting 40 into a line reach a third line,
    // which the steps of 64 miss and the last byte catches.
    __builtin_prefetch(at + sizeof *node - 1);
}

}  // namespace

c_CatalogueReader::c_FirstSearch::c_FirstSearch(const std::vector<Node*>& parents, const char* name,
                                                std::vector<Node*>& firsts)
    : m_Parents(parents), m_Firsts(firsts), m_Name(name), m_Size(strlen(name)) {
    // Parents without a match keep this null. Both vectors are held by reference, so they must
    // outlive the search and keep their size.
    m_Firsts.assign(parents.size(), nullptr);
    for (size_t k = 0; k < kLanes; ++k) start(k);
}

void c_CatalogueReader::c_FirstSearch::start(size_t lane) {
    // Null and childless parents are passed over. When no parent is left, the lane stays free
    // because its m_At is already null.
    for (; m_Next < m_Parents.size(); ++m_Next) {
        Node* c = m_Parents[m_Next] ? m_Parents[m_Next]->first_node() : nullptr;
        if (!c) continue;
        m_Parent[lane] = m_Next++;
        m_At[lane] = c;
        ++m_Busy;
        return;
    }
}

bool c_CatalogueReader::c_FirstSearch::Step(size_t rounds) {
    for (size_t round = 0; round < rounds && m_Busy > 0; ++round) {
        for (size_t k = 0; k < kLanes; ++k) {
            Node* c = m_At[k];
            if (!c) continue;
            if (Named(c, m_Name, m_Size)) {
                // Stored under the parent's index, not the lane's, so results keep the order of
                // the parents although lanes finish in any order.
                m_Firsts[m_Parent[k]] = c;
                c = nullptr;
            } else {
                c = c->next_sibling();
            }
            m_At[k] = c;
            if (c) {
                // This child is looked at in the next round, after the other lanes have had their
                // turn, which gives the memory time to arrive.
                prefetchNode(c);
            } else {
                // The lane is counted out before start() may count it in again: 3 busy lanes drop
                // to 2 and return to 3 if another parent is found.
                --m_Busy;
                start(k);
            }
        }
    }
    return m_Busy > 0;
}

c_AttributeSet::c_AttributeSet(std::initializer_list<const char*> names) : m_Names(names) {
    // Each slot needs its own bit in the 64-bit m_Present.
    if (m_Names.size() > kMaxSlots) throw std::length_error("c_AttributeSet: more names than slots");
    for (s_Entry*& head : m_Heads) head = nullptr;
    for (const char*& v : m_Values) v = nullptr;
    m_Entries.reserve(m_Names.size());  // the entries point at one another
    int slot = 0;
    for (const char* name : m_Names) {
        const size_t size = strlen(name);
        // The hash reads the first and last byte, so names must not be empty. For "id" it is (2 *
        // 7 + 105 * 3 + 100) & 255 = 173. The new entry goes to the front of its chain.
        s_Entry*& head = m_Heads[hashOf(name, size)];
        m_Entries.push_back({name, size, uint64_t{1} << slot, slot, head, &m_NoGuess});
        head = &m_Entries.back();
        ++slot;
    }
}

namespace {

template <class Word>
Word load(const char* p) {
    // Copying through memcpy allows a load from any address, aligned or not.
    Word w;
    memcpy(&w, p, sizeof w);
    return w;
}

// Whether two names of `size` bytes (1 or more) are equal. Names are short: two loads that overlap
// in the middle cover a name of 4 to 16 bytes, and nothing past its end is read.
inline bool sameName(const char* a, const char* b, size_t size) {
    if (size >= 8) {
        if (size > 16) return memcmp(a, b, size) == 0;
        // For 11 bytes the loads cover 0 to 7 and 3 to 10.
        return load<uint64_t>(a) == load<uint64_t>(b) && load<uint64_t>(a + size - 8) == load<uint64_t>(b + size - 8);
    }
    if (size >= 4)
        return load<uint32_t>(a) == load<uint32_t>(b) && load<uint32_t>(a + size - 4) == load<uint32_t>(b + size - 4);
    // Three bytes are enough for sizes 1 to 3: size 3 compares 0, 1 and 2, size 2 compares 0, 1
    // and 1.
    return a[0] == b[0] && a[size / 2] == b[size / 2] && a[size - 1] == b[size - 1];
}

}  // namespace

// Stores pointers to the values without copying them, so the element's text must outlive their
// use. A first record with a, b, c teaches the links a to b to c; the next one in that order
// matches each name without hashing. A wrong guess costs only a lookup.
void c_AttributeSet::Read(const rapidxml::xml_node<>* node) {
    uint64_t present = 0;
    if (node) {
        // The records of a file mostly list their attributes in one order: the entry that followed the
        // previous attribute's last time is tried first, then the entries of the name's hash.
        s_Entry* guess = m_FirstGuess;
        s_Entry* previous = nullptr;
        for (const rapidxml::xml_attribute<>* a = node->first_attribute(); a; a = a->next_attribute()) {
            const size_t size = a->name_size();
            // An empty name would match m_NoGuess and make the hash read before its start.
            if (size == 0) continue;
            const char* name = a->name();
            s_Entry* match = guess;
            if (match->size != size || !sameName(match->name, name, size)) {
                for (match = m_Heads[hashOf(name, size)]; match; match = match->next)
                    if (match->size == size && sameName(match->name, name, size)) break;
                (previous ? previous->successor : m_FirstGuess) = match ? match : &m_NoGuess;
                if (!match) {
                    // An unknown name: the next one is looked up by hash.
                    guess = &m_NoGuess;
                    previous = nullptr;
                    continue;
                }
            }
            if (!(present & match->bit)) {
                present |= match->bit;
                m_Values[match->slot] = a->value();
            }
            previous = match;
            guess = match->successor;
        }
    }
    // Replaces the whole mask, so a null node leaves every slot absent. m_Values may still hold
    // pointers from earlier elements, which is why the getters test Has first.
    m_Present = present;
}

float c_AttributeSet::Float(int slot, float absent) const {
    return Has(slot) ? static_cast<float>(atof(m_Values[slot])) : absent;
}

double c_AttributeSet::Double(int slot, double absent) const {
    return Has(slot) ? atof(m_Values[slot]) : absent;
}


void CatalogueStat(const char* name, int value) {
    if (g_UserData)
        g_UserData->SendStat(name, value);
    else
        SendStatistic(name, std::to_string(value));
}

void CatalogueStat(const char* name, const std::string& text) {
    if (g_UserData)
        g_UserData->SendStat(name, text.c_str());
    else
        SendStatistic(name, text);
}
