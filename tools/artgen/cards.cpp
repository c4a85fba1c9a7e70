#include "art.h"

namespace artgen {

bool drawCardArt(Canvas&, const std::string&) {
    return false;
}

} // namespace artgen
