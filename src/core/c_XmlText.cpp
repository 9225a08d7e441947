#include "core/c_XmlText.h"

#include <cstdlib>
#include <cstring>

namespace {

// An upper bound of the element nesting: opening tags minus closing ones, ignoring declarations,
// comments and self-closed elements. Over-counting is harmless; the limit is far above any file.
int nestingDepth(const char* text) {
    int depth = 0, deepest = 0;
    for (const char* p = std::strchr(text, '<'); p; p = std::strchr(p + 1, '<')) {
        char c = p[1];
        if (c == '/') {
            if (depth > 0) --depth;
        } else if (c != '?' && c != '!' && c != '\0') {
            const char* end = std::strchr(p, '>');
            if (!end) break;
            if (end[-1] != '/') deepest = std::max(deepest, ++depth);
            p = end - 1;
        }
    }
    return deepest;
}

int lineOf(const char* text, const char* where) {
    int line = 1;
    for (const char* p = text; p < where && *p; ++p)
        if (*p == '\n') ++line;
    return line;
}

}  // namespace

bool c_XmlText::Parse(rapidxml::xml_document<>& doc, char* text, const char* file, std::string* why) {
    const char* name = file ? file : "(text)";
    if (!text) {
        if (why) *why = std::string(name) + ": no text";
        return false;
    }
    if (nestingDepth(text) > kMaxDepth) {
        if (why) *why = std::string(name) + ": elements nested too deeply";
        return false;
    }
    // The reader writes into the text as it parses; keep a copy of the start to find the line.
    std::string original = text;
    try {
        doc.parse<0>(text);
    } catch (const rapidxml::parse_error& e) {
        if (why) {
            const char* at = e.where<char>();
            int line = (at >= text && at <= text + original.size())
                           ? lineOf(original.c_str(), original.c_str() + (at - text))
                           : 0;
            *why = std::string(name) + ":" + std::to_string(line) + ": " + e.what();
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
