// The configuration the engine tests build a headless engine from.
#pragma once

#include "platform/core/engine.h"

#include <string>
#include <utility>

namespace hl {

inline EngineConfig headless(int w = 640, int h = 1136, std::string root = "") {
    EngineConfig c;
    c.displayW = w;
    c.displayH = h;
    c.headless = true;
    c.assetRoot = std::move(root);
    return c;
}

} // namespace hl
