#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>

namespace zorel::window {

// The small dialog of Edit > Copy Preset To... / Swap With... / Move To...:
// `text` says what will happen, a spin box holds the target preset as the
// preset list numbers it (slot + patch offset). The chosen slot (0..127),
// or nothing when cancelled. With `fixProgramMap` the dialog also offers to
// make the program-change map follow the moved presets, as *fixProgramMap
// says at first (off by default), and leaves the choice there.
std::optional<int> AskPresetSlot(GtkWindow* parent, const std::string& title,
                                 const std::string& text, int initialSlot, int patchOffset,
                                 bool* fixProgramMap = nullptr);

} // namespace zorel::window
