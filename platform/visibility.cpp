#include "platform/visibility.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"

namespace Platform {

namespace {

// The sideways and downward shift the world bend gives a point ahead of the
// camera, per unit of the bend's sizes. The drawing may scale it down; this
// is the most it can be.
float BendAt(float z, float cameraZ, float start)
{
    const float ahead = std::max(0.f, z - cameraZ - start);
    return ahead * ahead;
}

} // namespace

bool MayBeSeen(Engine& engine, const Vec3& low, const Vec3& high)
{
    Drawables& drawables = engine.GetDrawables();
    const auto& cameras = drawables.Cameras();
    if (cameras.empty()) {
        return false;
    }
    const Input& input = engine.GetInput();
    if (input.ScreenWidth() <= 0 || input.ScreenHeight() <= 0) {
        return true;
    }
    const Camera& camera = *cameras.back();
    const Transform& pose = camera.GetTransform();
    const Vec3 eye = pose.Position();
    const Quat rotation = pose.Rotation();

    // Where the box may be drawn: bent aside and down, and shaken.
    Vec3 from = low;
    Vec3 to = high;
    const auto& benders = drawables.Benders();
    if (!benders.empty()) {
        const WorldBend& bend = *benders.front();
        const float near = BendAt(low.z, eye.z, bend.startDistance);
        const float far = BendAt(high.z, eye.z, bend.startDistance);
        const float x1 = bend.horizontalSize * near, x2 = bend.horizontalSize * far;
        const float y1 = -bend.verticalSize * near, y2 = -bend.verticalSize * far;
        from += Vec3(std::min(x1, x2), std::min(y1, y2), 0.f);
        to += Vec3(std::max(x1, x2), std::max(y1, y2), 0.f);
    }
    const float shake = glm::length(drawables.ShakeOffset());
    from -= shake;
    to += shake;

    const RenderSettings& settings = engine.GetRenderSettings();
    if (settings.fog) {
        const Vec3 gap = glm::max(glm::max(from - eye, eye - to), Vec3(0.f));
        // The fog is whole from its end on (and just past its start if the
        // two are the wrong way round).
        const float whole = std::max(settings.fogEnd, settings.fogStart + 0.001f);
        if (glm::length(gap) > whole) {
            return false;
        }
    }

    // The corners in the camera's space (+z ahead), against each side of the view.
    const float tanV = std::tan(glm::radians(std::clamp(camera.fieldOfView, 0.f, 179.f)) * 0.5f);
    const float aspect = static_cast<float>(input.ScreenWidth()) / static_cast<float>(input.ScreenHeight());
    const float tanH = tanV * aspect;
    const Quat toCamera = glm::conjugate(rotation);
    bool allNear = true, allFar = true, allLeft = true, allRight = true, allBelow = true, allAbove = true;
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner(
            (i & 1) != 0 ? to.x : from.x, (i & 2) != 0 ? to.y : from.y, (i & 4) != 0 ? to.z : from.z);
        const Vec3 c = toCamera * (corner - eye);
        allNear = allNear && c.z < camera.nearClip;
        allFar = allFar && c.z > camera.farClip;
        allRight = allRight && c.x > c.z * tanH;
        allLeft = allLeft && c.x < -c.z * tanH;
        allAbove = allAbove && c.y > c.z * tanV;
        allBelow = allBelow && c.y < -c.z * tanV;
    }
    return !(allNear || allFar || allLeft || allRight || allBelow || allAbove);
}

} // namespace Platform
