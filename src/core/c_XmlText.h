// Parsing a data file's text in place with the XML reader, without exceptions reaching the game:
// a malformed text (or one nested too deeply to parse safely) gives false and a reason that names
// the file and the line.
#pragma once

#include <string>

#include <rapidxml.hpp>

class c_XmlText {
public:
    // Deeper nesting than any data file has; the reader recurses once per level.
    static constexpr int kMaxDepth = 256;

    static bool Parse(rapidxml::xml_document<>& doc, char* text, const char* file, std::string* why);
    // The first top-level element of that name, or null.
    static rapidxml::xml_node<>* FindTop(rapidxml::xml_document<>& doc, const char* name);
    // An attribute's value, or null when absent.
    static const char* Attr(rapidxml::xml_node<>* node, const char* name);
    // atoi of an attribute (0 when absent).
    static int IntAttr(rapidxml::xml_node<>* node, const char* name);
};
