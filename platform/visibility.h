#pragma once
// Whether something in the world can show on screen, judged the way the
// drawing shows it: for work that matters only while it is seen, such as
// the tumble of a jar's bills.

#include "platform/maths.h"

namespace Platform {

class Engine;

// False only when nothing inside the world box [low, high] can be drawn:
// there is no camera, or the box lies wholly outside the view of the one
// that draws (the last enabled), with room for the world bend and the
// camera's shake, or wholly past the fog's end, where everything takes the
// fog's colour. With no screen size known it counts as seen.
bool MayBeSeen(Engine& engine, const Vec3& low, const Vec3& high);

} // namespace Platform
