#include "core/c_XmlText.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The frame where the running parse of this thread began; 0 when none runs.
thread_local uintptr_t t_ParseBase = 0;

// Thrown from the reader's memory requests when the parse has used too much stack.
struct s_TooDeep {};

uintptr_t frameAddress() { return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)); }

void* watchedBlock(std::size_t size) {
    if (t_ParseBase) {
        const uintptr_t here = frameAddress();
        const uintptr_t used = here < t_ParseBase ? t_ParseBase - here : here - t_ParseBase;
        if (used > c_XmlText::kParseStack) throw s_TooDeep{};
    }
    return ::operator new(size);
}

void freeBlock(void* block) { ::operator delete(block); }

// Marks where a parse starts, for the check above; parses may nest (a reader that parses as it
// reads another file).
class c_ParseFrame {
public:
    c_ParseFrame() : m_Previous(t_ParseBase) { t_ParseBase = frameAddress(); }
    ~c_ParseFrame() { t_ParseBase = m_Previous; }
    c_ParseFrame(const c_ParseFrame&) = delete;
    c_ParseFrame& operator=(const c_ParseFrame&) = delete;

private:
    uintptr_t m_Previous;
};

int lineOf(const char* text, const char* where) {
    int line = 1;
    for (const char* p = text; p < where && *p; ++p)
        if (*p == '\n') ++line;
    return line;
}

}  // namespace

void c_XmlText::ParseInPlace(rapidxml::xml_document<>& doc, char* text, bool validateClosingTags) {
    // The memory functions can only be set while the document holds nothing.
    doc.clear();
    doc.set_allocator(watchedBlock, freeBlock);
    c_ParseFrame frame;
    try {
        if (validateClosingTags)
            doc.parse<rapidxml::parse_validate_closing_tags>(text);
        else
            doc.parse<0>(text);
    } catch (const s_TooDeep&) {
        doc.clear();
        throw rapidxml::parse_error("elements nested too deeply", nullptr);
    }
}

bool c_XmlText::Parse(rapidxml::xml_document<>& doc, char* text, const char* file, std::string* why) {
    const char* name = file ? file : "(text)";
    if (!text) {
        if (why) *why = std::string(name) + ": no text";
        return false;
    }
    // The reader writes into the text as it parses; keep a copy of the start to find the line.
    std::string original = text;
    try {
        ParseInPlace(doc, text);
    } catch (const rapidxml::parse_error& e) {
        if (why) {
            const char* at = e.where<char>();
            int line = (at >= text && at <= text + original.size())
                           ? lineOf(original.c_str(), original.c_str() + (at - text))
                           : 0;
            *why = std::string(name) + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + e.what();
        }
        doc.clear();
        return false;
    }
    return true;
}

rapidxml::xml_node<>* c_XmlText::FindTop(rapidxml::xml_document<>& doc, const char* name) {
    return doc.first_node(name);
}

const char* c_XmlText::Attr(rapidxml::xml_node<>* node, const char* name) {
    if (!node) return nullptr;
    rapidxml::xml_attribute<>* a = node->first_attribute(name);
    return a ? a->value() : nullptr;
}

int c_XmlText::IntAttr(rapidxml::xml_node<>* node, const char* name) {
    const char* v = Attr(node, name);
    return v ? std::atoi(v) : 0;
}
