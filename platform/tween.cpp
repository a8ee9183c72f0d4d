#include "platform/tween.h"

namespace Platform {
void TweenSystem::Step(float, float)
{
}
} // namespace Platform
