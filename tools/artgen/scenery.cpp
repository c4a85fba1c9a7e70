#include "art.h"

namespace artgen {

bool drawSceneryArt(Canvas&, const std::string&) {
    return false;
}

} // namespace artgen
