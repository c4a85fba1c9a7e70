// What the page's entry (app/web/main.cpp) asks of the page's backend, with no SDL in sight.
#pragma once

#include <string>

namespace hl {

// Where the game's art and fonts are, before anything is built: texts are measured before the
// first frame is drawn, and a page has no system fonts to fall back on. (Its lifecycle comes in
// through hl_page_visible, defined beside this.)
void pageAssetRoot(const std::string& root);

} // namespace hl
