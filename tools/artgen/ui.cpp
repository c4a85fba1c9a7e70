#include "art.h"

namespace artgen {

bool drawUiArt(Canvas&, const std::string&) {
    return false;
}

} // namespace artgen
namespace artgen {
void drawLiftCar(cairo_t*, double, double, int, int) {}
} // namespace artgen
