// Pieces the engine-drawn services share: modal layers in the overlay and the dialog look
// (a light rounded panel, bold title, wrapped message, buttons split by hairlines).
#pragma once

#include "platform/core/engine.h"

#include <functional>
#include <string>
#include <vector>

namespace hl::ui {

inline const char* const kFont = "DejaVu Sans";
inline const char* const kFontBold = "DejaVu Sans:style=Bold";
inline constexpr Color kButtonBlue = rgb(0, 112, 230);

// A group on top of the overlay. A modal layer takes every touch while it is up; the engine's
// modal stack hands them back to the layer under it when it closes, in whatever order layers close.
class Layer {
  public:
    Layer() = default;
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;
    ~Layer() { close(); }
    Group* open(Engine& eng, bool modal);
    void close();
    bool isOpen() const { return root_.live(); }
    Group* root() const { return isOpen() ? root_.get() : nullptr; }

  private:
    Engine* eng_ = nullptr;
    Ref<Group> root_;
};

// A text's height in points, with an estimate when no font could measure it.
float textHeight(const Text& t);

// A full-screen rect that swallows touches (dim behind dialogs).
RectShape* addDim(Engine& eng, Group& parent, float alpha);

// Makes `n` a control (makeControl's rule): `act` runs when a touch that began on it ends over it;
// `pressed` (may be empty) hears the held state.
void makeTappable(Engine& eng, Node& n, std::function<void()> act, std::function<void(bool)> pressed = {});

struct DialogDef {
    std::string title, message;
    std::vector<std::string> buttons;
    std::string picture; // optional image shown under the message, scaled down to fit
};

// Builds the dialog panel centred in parent; button n (1 = first) is named "alert.n".
Group* buildDialog(Engine& eng, Group& parent, const DialogDef& def, std::function<void(int)> onButton);

} // namespace hl::ui
