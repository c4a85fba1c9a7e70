#include "art.h"

namespace artgen {

bool drawRiderArt(Canvas&, const std::string&) {
    return false;
}

} // namespace artgen
namespace artgen {
void drawRiderFrame(cairo_t*, int, int, double, double, double) {}
void drawBennoFace(cairo_t*, double, double, double, int) {}
} // namespace artgen
