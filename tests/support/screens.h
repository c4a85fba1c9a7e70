// A walk through every screen a player meets in the first days, in the state a player sees each
// one, for the checks that look at the screen as a whole (legibility, layout at each display); the
// desktop's key card last.
#pragma once

#include "tests/support/game_fixture.h"

#include <functional>
#include <string>

namespace hl::test {

// Starts the harness's App (with its current options) and calls `look` once on each screen with
// the screen's name. Stops at the first step that fails.
void walkScreens(GameHarness& h, const std::function<void(const std::string& screen)>& look);

} // namespace hl::test
