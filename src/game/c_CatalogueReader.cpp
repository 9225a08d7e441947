#include "game/c_CatalogueReader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/Log.h"
#include "core/Statistics.h"
#include "core/c_DataFile.h"
#include "save/c_UserData.h"

c_CatalogueReader::c_CatalogueReader(const char* file) : m_File(file ? file : "") {}

c_CatalogueReader::~c_CatalogueReader() { delete[] m_Text; }

bool c_CatalogueReader::LoadFile() {
    delete[] m_Text;
    m_Text = c_DataFile::Load(m_File.c_str());
    m_Length = strlen(m_Text);
    if (m_Length == 0) {
        // A missing file is the loader's concern; the catalogue just stays empty.
        vx::log("%s: missing or empty, nothing read", m_File.c_str());
        m_Root = nullptr;
        return false;
    }
    return parse();
}

bool c_CatalogueReader::LoadText(const std::string& text) {
    delete[] m_Text;
    m_Length = text.size();
    m_Text = new char[m_Length + 1];
    memcpy(m_Text, text.data(), m_Length);
    m_Text[m_Length] = 0;
    return parse();
}

namespace {

// An upper bound of the element nesting (opening tags minus closing ones, declarations, comments and
// self-closed elements aside). The parser recurses once per level, so a deep text is refused first.
int nestingDepth(const char* text) {
    int depth = 0, deepest = 0;
    for (const char* p = strchr(text, '<'); p; p = strchr(p + 1, '<')) {
        const char c = p[1];
        if (c == '/') {
            if (depth > 0) --depth;
        } else if (c != '?' && c != '!' && c != '\0') {
            const char* end = strchr(p, '>');
            if (!end) break;
            if (end[-1] != '/') deepest = std::max(deepest, ++depth);
            p = end - 1;
        }
    }
    return deepest;
}

}  // namespace

bool c_CatalogueReader::parse() {
    m_Root = nullptr;
    m_Doc.clear();
    // Where the lines start, before the parser writes its terminators into the text.
    m_LineStarts.clear();
    for (const char* p = static_cast<const char*>(memchr(m_Text, '\n', m_Length)); p;
         p = static_cast<const char*>(memchr(p + 1, '\n', m_Length - static_cast<size_t>(p + 1 - m_Text))))
        m_LineStarts.push_back(static_cast<size_t>(p - m_Text));
    if (nestingDepth(m_Text) > kMaxDepth) {
        CatalogueStat("BadCatalogueFile", m_File + ": elements nested too deeply");
        return false;
    }
    try {
        m_Doc.parse<0>(m_Text);
    } catch (const rapidxml::parse_error& e) {
        CatalogueStat("BadCatalogueFile", m_File + ":" + std::to_string(lineAt(e.where<char>())) + ": " + e.what());
        m_Doc.clear();
        return false;
    }
    m_Root = m_Doc.first_node("root");
    if (!m_Root) {
        CatalogueStat("BadCatalogueFile", m_File + ": no root element");
        return false;
    }
    return true;
}

int c_CatalogueReader::Line(const Node* node) const { return node ? lineAt(node->name()) : 0; }

int c_CatalogueReader::lineAt(const char* at) const {
    if (!m_Text || !at || at < m_Text || at > m_Text + m_Length) return 0;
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
    return v ? atoi(v) : absent;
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
    return v && strcmp(v, "true") == 0;
}

c_CatalogueReader::Node* c_CatalogueReader::First(const Node* parent, const char* first) {
    return parent ? parent->first_node(first) : nullptr;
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
