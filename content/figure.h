#pragma once
// The runner's figure as every level draws it, for the levels and for the
// shop's pictures of it: a torso in the shirt's colour and a head. The
// renderer gives legs and eyes to whatever stands under an animator.

#include "platform/engine.h"
#include "platform/render.h"

namespace Ornel::Content {

// Adds the torso and the head under body; returns the head's renderer.
Platform::MeshRenderer& BuildFigureMeshes(
    Platform::Engine& engine, Platform::Object& body, Platform::Colour shirt);

} // namespace Ornel::Content
