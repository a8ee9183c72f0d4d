#include "platform/pointer.h"

namespace Platform {
void PointerSystem::Step(Engine&)
{
}
} // namespace Platform
