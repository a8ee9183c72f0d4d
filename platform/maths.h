#pragma once
// Vector, rotation and colour maths on top of GLM.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

// r, g, b, a from 0 to 1.
struct Colour {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;

    static constexpr Colour White() { return {1.f, 1.f, 1.f, 1.f}; }
    static constexpr Colour Red() { return {1.f, 0.f, 0.f, 1.f}; }
    static constexpr Colour Green() { return {0.f, 1.f, 0.f, 1.f}; }
    static constexpr Colour Black() { return {0.f, 0.f, 0.f, 1.f}; }
    static constexpr Colour Clear() { return {0.f, 0.f, 0.f, 0.f}; }

    friend bool operator==(const Colour&, const Colour&) = default;
};

namespace Maths {

inline constexpr Vec3 Forward {0.f, 0.f, 1.f};
inline constexpr Vec3 Back {0.f, 0.f, -1.f};
inline constexpr Vec3 Up {0.f, 1.f, 0.f};
inline constexpr Vec3 Right {1.f, 0.f, 0.f};

inline Quat Identity()
{
    return Quat(1.f, 0.f, 0.f, 0.f);
}

inline float Clamp01(float v)
{
    return std::clamp(v, 0.f, 1.f);
}
// A sum taken in 64 bits brought back to 32: extremes clamp instead of wrapping.
constexpr std::int32_t SaturateInt32(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}
inline float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}
inline float LerpClamped(float a, float b, float t)
{
    return Lerp(a, b, Clamp01(t));
}
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t)
{
    return a + (b - a) * t;
}

inline Colour Lerp(const Colour& a, const Colour& b, float t)
{
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// Frame-rate-independent approach of value to target at rate per second.
inline float Smooth(float value, float target, float rate, float dt)
{
    return Lerp(value, target, 1.f - std::exp(-dt * rate));
}

// Rotation whose forward (+z) looks along forward, with up as near to up as it can.
Quat LookRotation(const Vec3& forward, const Vec3& up = Up);

// Spherical interpolation along the shorter arc, factor clamped to [0, 1].
Quat Slerp(const Quat& a, const Quat& b, float t);
Quat SlerpUnclamped(const Quat& a, const Quat& b, float t);

// Rotation from Euler angles in degrees, applied z, then x, then y.
Quat Euler(const Vec3& degrees);
Vec3 EulerAngles(const Quat& q);

// Angle in degrees between two rotations.
float Angle(const Quat& a, const Quat& b);

inline bool Near(float a, float b, float eps = 1e-4f)
{
    return std::fabs(a - b) <= eps;
}
bool Near(const Vec3& a, const Vec3& b, float eps = 1e-4f);
bool Near(const Quat& a, const Quat& b, float eps = 1e-4f);

} // namespace Maths
} // namespace Platform
