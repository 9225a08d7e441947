/*
 * Words the report of a catalogue value outside its bounds, giving the record, both limits and the
 * value kept instead.
 */
#include "game/CatalogueReading.h"

namespace reading {

[[gnu::noinline, gnu::cold]] void reportBounded(const c_CatalogueReader& reader, const XmlNode* node, const char* name,
                                               int v, int lo, int hi, const char* record, int id, int kept) {
    reader.Report(kBadValue, node, "%s %d %s %d outside %d..%d, kept at %d", record, id, name, v, lo, hi, kept);
}

}  // namespace reading
