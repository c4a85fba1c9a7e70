// What the renderer keeps with a text object: the string rasterised once, reused until it changes.
#pragma once

#include "platform/core/display.h"
#include "platform/core/drawing.h"

#include <memory>
#include <string>

namespace hl {

struct Text::Cache {
    std::string key; // text, font, size and wrap it was made for
    std::shared_ptr<Texture> tex;
    float w = 0, h = 0; // points
};

} // namespace hl
