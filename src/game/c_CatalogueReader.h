// Reading the catalogue files (objects, monsters, NPCs and quests, tutorials, hints, game data).
//
// Every catalogue is read by one rule: under the top-level element "root", a reader takes the first
// element with a section's name and every element after it, and in each the first child with the
// record's name and every child after it. Integers are read as atoi reads them (0 when absent unless
// a default is given), a flag is true only for the exact text "true", a "present" flag whatever its
// value, and names match exactly.
//
// A malformed file is reported ("BadCatalogueFile") and reads as an empty catalogue; bad records
// are reported with the file and line and skipped. The reader owns the text while records are read.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <rapidxml.hpp>

class c_CatalogueReader {
public:
    using Node = rapidxml::xml_node<>;
    // `file` names the data file in reports ("tolm_scenes/objects.data").
    explicit c_CatalogueReader(const char* file);
    ~c_CatalogueReader();
    c_CatalogueReader(const c_CatalogueReader&) = delete;
    c_CatalogueReader& operator=(const c_CatalogueReader&) = delete;

    // Reads the file through the data-file loader (packed form first) and parses it.
    bool LoadFile();
    // Parses a copy of the text (tests, tools).
    bool LoadText(const std::string& text);

    // The first top-level "root" element, or null (malformed, missing or empty file).
    Node* Root() const { return m_Root; }
    const std::string& File() const { return m_File; }
    // The line (from 1) where a node of this text starts; 0 when unknown.
    int Line(const Node* node) const;

    // Sends the statistic with "file:line: " and the formatted text as its value.
    void Report(const char* stat, const Node* node, const char* format, ...) const
        __attribute__((format(printf, 4, 5)));

    // ---- Attribute values ----
    static const char* Text(const Node* node, const char* name);  // null when absent
    static bool Has(const Node* node, const char* name);
    static int Int(const Node* node, const char* name, int absent = 0);  // atoi
    static float Float(const Node* node, const char* name, float absent);  // atof
    static double Double(const Node* node, const char* name, double absent);
    static bool Flag(const Node* node, const char* name);  // exactly "true"
    // An integer as atoi reads it (leading blanks, a sign, digits; anything else ends it), held
    // within the range of int.
    static int ParseInt(const char* text) {
        // The common case inline: one to nine digits and nothing else after them.
        unsigned digit = digitOf(text[0]);
        if (digit > 9) return parseIntSlow(text);
        int quick = static_cast<int>(digit);
        for (int n = 1; n < 9; ++n) {
            digit = digitOf(text[n]);
            if (digit > 9) return quick;
            quick = quick * 10 + static_cast<int>(digit);
        }
        return digitOf(text[9]) > 9 ? quick : parseIntSlow(text);
    }
    // Whether a value is exactly "true".
    static bool IsTrue(const char* v) { return v[0] == 't' && v[1] == 'r' && v[2] == 'u' && v[3] == 'e' && v[4] == 0; }

    // The first child of `parent` named `first` and every later sibling, whatever its name.
    static Node* First(const Node* parent, const char* first);
    // Calls f(section, record) for the records of the rule above, in file order.
    template <class F>
    static void ForEachRecord(const Node* root, const char* section, const char* record, F&& f) {
        if (!root) return;
        Node* first = First(root, section);
        if (!first) return;
        // The later sections are searched for their first record while the first section's
        // records are read: the search mostly waits for memory, the reading mostly computes.
        std::vector<Node*> later, firsts;
        for (Node* s = first->next_sibling(); s; s = s->next_sibling()) later.push_back(s);
        c_FirstSearch search(later, record, firsts);
        for (Node* r = First(first, record); r; r = r->next_sibling()) {
            PrefetchRecord(r->next_sibling());
            f(first, r);
            search.Step(kSearchRounds);
        }
        search.Finish();
        for (size_t i = 0; i < later.size(); ++i)
            for (Node* r = firsts[i]; r; r = r->next_sibling()) {
                PrefetchRecord(r->next_sibling());
                f(later[i], r);
            }
    }
    // firsts[i]: the first child of parents[i] named `name`, or null.
    static void FirstOfEach(const std::vector<Node*>& parents, const char* name, std::vector<Node*>& firsts);
    // The search of FirstOfEach, done a few children at a time. A section that holds other records
    // is a long chain of nodes to follow: several chains are followed side by side, and each step
    // looks at the children the step before asked the cache for, and asks for the next ones.
    class c_FirstSearch {
    public:
        c_FirstSearch(const std::vector<Node*>& parents, const char* name, std::vector<Node*>& firsts);
        // Moves each chain on by up to `rounds` children; false once every parent is searched.
        bool Step(size_t rounds);
        void Finish() { Step(SIZE_MAX); }

    private:
        static constexpr size_t kLanes = 8;
        void start(size_t lane);

        const std::vector<Node*>& m_Parents;
        std::vector<Node*>& m_Firsts;
        const char* m_Name;
        size_t m_Size;
        size_t m_Next = 0;             // the parent the next free lane takes
        size_t m_Busy = 0;             // lanes searching
        size_t m_Parent[kLanes] = {};  // the parent each lane searches
        Node* m_At[kLanes] = {};       // its child to look at next; null when the lane is free
    };
    // Whether a node's name is exactly the `size` bytes of `name`.
    static bool Named(const Node* node, const char* name, size_t size) {
        return node->name_size() == size && memcmp(node->name(), name, size) == 0;
    }
    // Calls f(child) for the first child named `first` and every later sibling.
    template <class F>
    static void ForEachFrom(const Node* parent, const char* first, F&& f) {
        for (Node* c = First(parent, first); c; c = c->next_sibling()) f(c);
    }
    // Calls f(child) for every child named exactly `name`.
    template <class F>
    static void ForEachNamed(const Node* parent, const char* name, F&& f) {
        if (!parent) return;
        for (Node* c = parent->first_node(name); c; c = c->next_sibling(name)) f(c);
    }

private:
    // Rounds of the later sections' search (a child of each chain) for each record of the first.
    static constexpr size_t kSearchRounds = 4;
    // Asks the cache for the record after the one at hand: the parser lays a leaf element out
    // with its attributes right after it, about this many bytes for a catalogue record, and the
    // records of a large catalogue are read from memory the parse left long ago.
    static void PrefetchRecord(const Node* record) {
        if (!record) return;
        constexpr size_t kRecordBytes = 640;
        const char* at = reinterpret_cast<const char*>(record);
        for (size_t k = 0; k < kRecordBytes; k += 64) __builtin_prefetch(at + k);
    }
    // 0..9 for a digit, above 9 for any other character.
    static unsigned digitOf(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'}; }
    static int parseIntSlow(const char* text);
    bool parse();
    int lineAt(const char* at) const;
    void countLines() const;

    std::string m_File;
    char* m_Text = nullptr;  // new[]
    size_t m_Length = 0;
    std::string m_Original;                    // a text given as such, kept for the line count
    mutable std::vector<size_t> m_LineStarts;  // offsets of the newlines, counted at the first report
    mutable bool m_LinesCounted = false;
    rapidxml::xml_document<> m_Doc;
    Node* m_Root = nullptr;
};

// The attributes of one kind of record, taken from an element in one pass: records with many
// optional attributes would otherwise search the element's list once for each name. Slot i is the
// i-th name given; of two attributes with one name the first counts, as a search by name finds it.
class c_AttributeSet {
public:
    static constexpr int kMaxSlots = 64;

    c_AttributeSet(std::initializer_list<const char*> names);
    // The entries point at one another.
    c_AttributeSet(const c_AttributeSet&) = delete;
    c_AttributeSet& operator=(const c_AttributeSet&) = delete;

    void Read(const rapidxml::xml_node<>* node);

    const char* Name(int slot) const { return m_Names[static_cast<size_t>(slot)]; }
    const char* Text(int slot) const { return Has(slot) ? m_Values[slot] : nullptr; }
    bool Has(int slot) const { return (m_Present >> slot) & 1u; }
    int Int(int slot, int absent = 0) const {
        return Has(slot) ? c_CatalogueReader::ParseInt(m_Values[slot]) : absent;
    }
    float Float(int slot, float absent) const;
    double Double(int slot, double absent) const;
    bool Flag(int slot) const { return Has(slot) && c_CatalogueReader::IsTrue(m_Values[slot]); }

private:
    struct s_Entry {
        const char* name;
        size_t size;
        uint64_t bit;          // of its slot in m_Present
        int slot;
        s_Entry* next;         // next entry of the same hash
        s_Entry* successor;    // the entry whose name followed this one in the last element read
    };
    // The guess when there is none: of size 0, it matches no name.
    s_Entry m_NoGuess{"", 0, 0, 0, nullptr, nullptr};
    static int hashOf(const char* name, size_t size) {
        return static_cast<int>((size * 7 + static_cast<unsigned char>(name[0]) * 3 +
                                 static_cast<unsigned char>(name[size - 1])) & 255u);
    }

    std::vector<const char*> m_Names;
    std::vector<s_Entry> m_Entries;
    s_Entry* m_Heads[256];
    s_Entry* m_FirstGuess = &m_NoGuess;  // the entry the first attribute matched last time
    uint64_t m_Present = 0;  // bit i: slot i has a value from the last element
    const char* m_Values[kMaxSlots];
};

// Reports bad data below the catalogue records: through the player state when it exists, else
// through the statistics seam.
void CatalogueStat(const char* name, int value);
void CatalogueStat(const char* name, const std::string& text);
