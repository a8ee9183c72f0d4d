/*
 * Builds, blends, splits and compares rotations held as unit quaternions. A quaternion and its
 * negative are the same rotation, so blending and measuring both allow for the sign. Results are
 * normalised where products or blends could let the length drift.
 */
#include "platform/maths.h"

namespace Platform::Maths {

Quat LookRotation(const Vec3& forward, const Vec3& up)
{
    const float len = glm::length(forward);
    // A direction too short to normalise gives no rotation instead of a division by almost zero.
    if (len < 1e-6f) {
        return Identity();
    }
    const Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight along up: pick any sideways axis.
        r = glm::cross(std::fabs(f.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 0, 1), f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m;
    // The columns are where x, y and z end up, so +z lands on forward.
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

Quat SlerpUnclamped(const Quat& a, const Quat& b, float t)
{
    Quat to = b;
    float cosTheta = glm::dot(a, b);
    // Negating one end keeps its rotation but takes the shorter way round.
    if (cosTheta < 0.f) {
        to = -b;
        cosTheta = -cosTheta;
    }
    // Close to 1 the sine below nears zero, so a plain blend stands in for the division by it.
    if (cosTheta > 0.9995f) {
        return glm::normalize(
            Quat(Lerp(a.w, to.w, t), Lerp(a.x, to.x, t), Lerp(a.y, to.y, t), Lerp(a.z, to.z, t)));
    }
    const float theta = std::acos(std::clamp(cosTheta, -1.f, 1.f));
    const float s = std::sin(theta);
    const float wa = std::sin((1.f - t) * theta) / s;
    const float wb = std::sin(t * theta) / s;
    return glm::normalize(
        Quat(wa * a.w + wb * to.w, wa * a.x + wb * to.x, wa * a.y + wb * to.y, wa * a.z + wb * to.z));
}

Quat Slerp(const Quat& a, const Quat& b, float t)
{
    return SlerpUnclamped(a, b, Clamp01(t));
}

Quat Euler(const Vec3& degrees)
{
    const Vec3 r = glm::radians(degrees);
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

Vec3 EulerAngles(const Quat& q)
{
    // Inverse of Euler() for the y-x-z order.
    const glm::mat3 m = glm::mat3_cast(q);
    // In this order the third column's y is minus the sine of x; the clamp keeps rounding from
    // pushing asin out of range.
    const float sx = std::clamp(-m[2][1], -1.f, 1.f);
    float x = std::asin(sx);
    float y;
    float z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x near 90 or -90 degrees, y and z turn about the same axis, so z is set to 0 and y
        // takes the whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    Vec3 deg = glm::degrees(Vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        // Negative angles move up a full turn: -30 becomes 330.
        if (deg[i] < 0.f) {
            deg[i] += 360.f;
        }
    }
    return deg;
}

float Angle(const Quat& a, const Quat& b)
{
    // The dot gives the cosine of half the angle: 0.7071 gives 45, doubled to 90 degrees.
    const float d = std::min(std::fabs(glm::dot(a, b)), 1.f);
    return glm::degrees(2.f * std::acos(d));
}

bool Near(const Vec3& a, const Vec3& b, float eps)
{
    return Near(a.x, b.x, eps) && Near(a.y, b.y, eps) && Near(a.z, b.z, eps);
}

bool Near(const Quat& a, const Quat& b, float eps)
{
    // eps is in radians here; the default 1e-4 allows about 0.0067 degrees with the added slack.
    return Angle(a, b) <= eps * 57.3f + 1e-3f;
}

} // namespace Platform::Maths
