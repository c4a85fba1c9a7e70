#include "art.h"

namespace artgen {

bool drawFloorArt(Canvas&, const std::string&) {
    return false;
}

} // namespace artgen
namespace artgen {
void drawFloorBand(Canvas&, int, int, int) {}
} // namespace artgen
