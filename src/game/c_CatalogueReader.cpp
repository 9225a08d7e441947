#include "game/c_CatalogueReader.h"

c_CatalogueReader::c_CatalogueReader(const char* file) : m_File(file ? file : "") {}
c_CatalogueReader::~c_CatalogueReader() { delete[] m_Text; }
bool c_CatalogueReader::LoadFile() { return false; }
bool c_CatalogueReader::LoadText(const std::string&) { return false; }
int c_CatalogueReader::Line(const Node*) const { return 0; }
void c_CatalogueReader::Report(const char*, const Node*, const char*, ...) const {}
const char* c_CatalogueReader::Text(const Node*, const char*) { return nullptr; }
bool c_CatalogueReader::Has(const Node*, const char*) { return false; }
int c_CatalogueReader::Int(const Node*, const char*, int absent) { return absent; }
float c_CatalogueReader::Float(const Node*, const char*, float absent) { return absent; }
double c_CatalogueReader::Double(const Node*, const char*, double absent) { return absent; }
bool c_CatalogueReader::Flag(const Node*, const char*) { return false; }
c_CatalogueReader::Node* c_CatalogueReader::First(const Node*, const char*) { return nullptr; }
bool c_CatalogueReader::parse() { return false; }
void CatalogueStat(const char*, int) {}
void CatalogueStat(const char*, const std::string&) {}
