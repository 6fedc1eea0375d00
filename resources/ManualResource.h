#pragma once

// The user manual's table (resource 102, "Dravix_KWTN_ZL_OM1.pdf"), bundled
// apart from the other resources; see ResourceBundle.h. The window program
// adds it with AddResources(ManualResources()).

#include <span>

#include "resources/ResourceBundle.h"

namespace zorel {

std::span<const ResourceEntry> ManualResources();

} // namespace zorel
