// Compiled by the save_key tests only: with MISSPELT it must not build, and the compiler must say
// why; without it it must.
#include "model/progress.h"
#include "model/save_store.h"

void writeSome(hl::ProgressRecord& rec, hl::SaveStore& store) {
    hl::writeKey(rec, store, "numSkillPts");
    hl::writeKey(rec, store, hl::SaveKey::booster(2));
#ifdef MISSPELT
    hl::writeKey(rec, store, "numSkilPts");
#endif
}
