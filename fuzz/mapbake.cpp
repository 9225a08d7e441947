// The map tool's source reader over any text: the input is a grid, then, after a line "----", the
// text of its legend "l". It never crashes; it either reports at least one mistake and writes
// nothing, or reports none and writes a well-formed map file with the grid's every cell.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <rapidxml.hpp>

#include "Mapbake.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find("\n----\n");
    const std::string grid = input.substr(0, cut);
    const std::string legend = cut == std::string::npos ? std::string() : input.substr(cut + 6);
    mapbake::Reader read = [&](const std::string& name, std::string& text) {
        if (name != "l") return false;
        text = legend;
        return true;
    };
    std::string xml;
    std::vector<std::string> inputs;
    mapbake::Errors errors;
    const bool ok = mapbake::bake(grid, "f.grid", read, xml, inputs, errors);
    if (ok != errors.empty() || ok == xml.empty()) std::abort();
    if (!ok) return 0;
    std::string copy = xml;
    rapidxml::xml_document<> doc;
    try {
        doc.parse<0>(copy.data());
    } catch (const rapidxml::parse_error&) {
        std::abort();
    }
    auto* root = doc.first_node("root");
    auto* tiles = root ? root->first_node("tiles") : nullptr;
    if (!tiles || !root->first_node("MapInfo")) std::abort();
    const long cells = std::atol(tiles->first_attribute("sizeX")->value()) * std::atol(tiles->first_attribute("sizeY")->value());
    long n = 0;
    for (auto* t = tiles->first_node("tile"); t; t = t->next_sibling("tile")) ++n;
    if (n != cells) std::abort();
    return 0;
}
