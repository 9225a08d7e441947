// Parsing a data file's text in place with the XML reader, without exceptions reaching the game:
// a malformed text (or one nested too deeply to parse safely) gives false and a reason that names
// the file and the line.
#pragma once

#include <cstddef>
#include <string>

#include <rapidxml.hpp>

class c_XmlText {
public:
    // Stack the reader may use for one parse; far beyond what the nesting of any data file needs.
    static constexpr size_t kParseStack = 256 * 1024;

    // Parses `text` in place into `doc` (cleared first). The reader recurses once per element level,
    // so its stack use is checked each time it takes a block of memory (every level takes some): a
    // text nested deep enough to endanger the stack throws rapidxml::parse_error "elements nested
    // too deeply", as any malformed text throws, however its markup hides the nesting.
    // `validateClosingTags`: a closing tag must name the element it closes.
    static void ParseInPlace(rapidxml::xml_document<>& doc, char* text, bool validateClosingTags = false);

    static bool Parse(rapidxml::xml_document<>& doc, char* text, const char* file, std::string* why);
    // The first top-level element of that name, or null.
    static rapidxml::xml_node<>* FindTop(rapidxml::xml_document<>& doc, const char* name);
    // An attribute's value, or null when absent.
    static const char* Attr(rapidxml::xml_node<>* node, const char* name);
    // atoi of an attribute (0 when absent).
    static int IntAttr(rapidxml::xml_node<>* node, const char* name);
};
