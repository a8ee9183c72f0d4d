#pragma once
// What the page tells its tests and its developer about the running game:
// read only, asked for at any moment, never kept between frames.

#include <nlohmann/json.hpp>

#include "platform/engine.h"

namespace Ornel::Backends::Web {

// {"state", "level", "continues", "coins", "bills", "phase" ("move",
//  "alarm", "stop", null before the run), "playerZ", "menus"
//  (shown, in drawing order: the topmost last), "scenes", "storageRefused",
//  "frame"}; a manager not in play reads as null.
nlohmann::ordered_json StateQuery(Platform::Engine& engine);

} // namespace Ornel::Backends::Web
