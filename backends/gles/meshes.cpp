/*
 * Builds the primitive shapes as interleaved vertices with 16-bit triangle indices. BuildShape
 * picks a case and drives a Builder that appends to one MeshData; round sides come from a profile
 * turned about the y axis, which HalfSphere supplies for spheres and capsules. Triangle reads
 * positions and normals back from the mesh, so vertices must be added before the triangles that
 * use them.
 */
#include "backends/gles/meshes.h"

#include <cmath>
#include <numbers>

namespace Ornel::Backends::Gles {
namespace {

using Platform::Vec3;

constexpr int kSegments = 20; // around the y axis; a multiple of 4 reaches the full width
constexpr int kRings = 8; // per half sphere

struct Builder {
    MeshData& mesh;

    std::uint16_t Vertex(const Vec3& p, const Vec3& n)
    {
        const auto index = static_cast<std::uint16_t>(mesh.VertexCount());
        for (const float f : {p.x, p.y, p.z, n.x, n.y, n.z}) {
            mesh.vertices.push_back(f);
        }
        return index;
    }
    Vec3 Position(std::uint16_t i) const
    {
        const float* v = &mesh.vertices[static_cast<std::size_t>(i) * MeshData::kFloatsPerVertex];
        return {v[0], v[1], v[2]};
    }
    Vec3 Normal(std::uint16_t i) const
    {
        const float* v = &mesh.vertices[static_cast<std::size_t>(i) * MeshData::kFloatsPerVertex + 3];
        return {v[0], v[1], v[2]};
    }
    // Counter-clockwise seen from outside: the winding follows the normals,
    // so every shape culls the same way whatever order its corners came in.
    void Triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c)
    {
        // The cross product points to the side from which a, b, c run counter-clockwise. If it
        // opposes the summed normals, swapping two corners turns the triangle round; a zero-area
        // triangle gives 0 and keeps its order.
        const Vec3 face = glm::cross(Position(b) - Position(a), Position(c) - Position(a));
        const Vec3 normal = Normal(a) + Normal(b) + Normal(c);
        if (glm::dot(face, normal) < 0.f) {
            std::swap(b, c);
        }
        mesh.indices.push_back(a);
        mesh.indices.push_back(b);
        mesh.indices.push_back(c);
    }
    void QuadFace(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d)
    {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // A surface of revolution around y from a profile of (radius, y) points
    // with their (radial, y) normals.
    void Lathe(const std::vector<Platform::Vec2>& profile, const std::vector<Platform::Vec2>& normals)
    {
        const auto first = static_cast<std::uint16_t>(mesh.VertexCount());
        const int rows = static_cast<int>(profile.size());
        for (int r = 0; r < rows; ++r) {
            // Runs to kSegments inclusive: a row holds 21 vertices, the last back at the first
            // one's place, so the triangles below can use s + 1 without wrapping.
            for (int s = 0; s <= kSegments; ++s) {
                const float a = 2.f * std::numbers::pi_v<float> * static_cast<float>(s) / kSegments;
                const float c = std::cos(a);
                const float si = std::sin(a);
                const auto& p = profile[static_cast<std::size_t>(r)];
                const auto& n = normals[static_cast<std::size_t>(r)];
                Vertex({p.x * c, p.y, p.x * si}, glm::normalize(Vec3(n.x * c, n.y, n.x * si)));
            }
        }
        auto at = [&](int r, int s) { return static_cast<std::uint16_t>(first + r * (kSegments + 1) + s); };
        for (int r = 0; r + 1 < rows; ++r) {
            for (int s = 0; s < kSegments; ++s) {
                // At a pole the whole row shares one point, so the triangle with two corners in
                // that row would have no area and is left out.
                const bool poleBelow = profile[static_cast<std::size_t>(r)].x == 0.f;
                const bool poleAbove = profile[static_cast<std::size_t>(r + 1)].x == 0.f;
                if (!poleBelow) {
                    Triangle(at(r, s), at(r, s + 1), at(r + 1, s + 1));
                }
                if (!poleAbove) {
                    Triangle(at(r, s), at(r + 1, s + 1), at(r + 1, s));
                }
            }
        }
    }

    // A flat disc of radius 0.5 at height y facing up or down.
    void Disc(float y, float facing)
    {
        const std::uint16_t centre = Vertex({0.f, y, 0.f}, {0.f, facing, 0.f});
        std::uint16_t previous = 0;
        for (int s = 0; s <= kSegments; ++s) {
            const float a = 2.f * std::numbers::pi_v<float> * static_cast<float>(s) / kSegments;
            const std::uint16_t v = Vertex({0.5f * std::cos(a), y, 0.5f * std::sin(a)}, {0.f, facing, 0.f});
            if (s > 0) {
                Triangle(centre, previous, v);
            }
            previous = v;
        }
    }
};

// Half a sphere of radius 0.5 centred at height y, upper or lower.
void HalfSphere(
    float y, bool upper, std::vector<Platform::Vec2>& profile, std::vector<Platform::Vec2>& normals)
{
    // Both halves run upward in y, so the lower and then the upper can be appended to one profile.
    // For the lower half at y = 0, i = 0 gives t = 1 and the point (0, -0.5), and i = 8 gives t =
    // 0 and (0.5, 0).
    for (int i = 0; i <= kRings; ++i) {
        const float t = static_cast<float>(upper ? i : kRings - i) / kRings; // 0 at the equator
        const float a = t * std::numbers::pi_v<float> * 0.5f;
        const float sign = upper ? 1.f : -1.f;
        // The cosine of a float quarter turn is not exactly 0, so the pole's radius is set
        // outright: Lathe tests it for equality with 0.
        const float radius = i == (upper ? kRings : 0) ? 0.f : 0.5f * std::cos(a);
        profile.push_back({radius, y + sign * 0.5f * std::sin(a)});
        normals.push_back({std::cos(a), sign * std::sin(a)});
    }
}

} // namespace

bool ShapeFor(Platform::PrimitiveKind kind, Shape& shape)
{
    if (kind == Platform::PrimitiveKind::None) {
        return false;
    }
    // The cast needs both enums to keep the same numbering. For None, shape is left as it was.
    shape = static_cast<Shape>(static_cast<int>(kind));
    return true;
}

MeshData BuildShape(Shape shape)
{
    MeshData mesh;
    Builder b {mesh};
    switch (shape) {
    case Shape::Cube: {
        // Six faces of their own so each keeps a flat normal.
        for (int axis = 0; axis < 3; ++axis) {
            for (const float side : {-1.f, 1.f}) {
                Vec3 n(0.f);
                n[axis] = side;
                // u must not be parallel to n, or the cross product would be zero, so the y faces
                // take x instead. For axis 0 and side 1, v is +z and p0 lands at (0.5, -0.5,
                // -0.5).
                const Vec3 u = axis == 1 ? Vec3(1.f, 0.f, 0.f) : Vec3(0.f, 1.f, 0.f);
                const Vec3 v = glm::cross(n, u);
                const Vec3 c = n * 0.5f;
                const auto p0 = b.Vertex(c - u * 0.5f - v * 0.5f, n);
                const auto p1 = b.Vertex(c + u * 0.5f - v * 0.5f, n);
                const auto p2 = b.Vertex(c + u * 0.5f + v * 0.5f, n);
                const auto p3 = b.Vertex(c - u * 0.5f + v * 0.5f, n);
                b.QuadFace(p0, p1, p2, p3);
            }
        }
        break;
    }
    case Shape::Sphere:
    case Shape::Capsule: {
        // Height of each equator from the middle. The capsule's straight wall is the band between
        // them, with poles at -1 and 1; for the sphere they coincide and the band has no area.
        const float half = shape == Shape::Capsule ? 0.5f : 0.f;
        std::vector<Platform::Vec2> profile;
        std::vector<Platform::Vec2> normals;
        HalfSphere(-half, false, profile, normals);
        HalfSphere(half, true, profile, normals);
        b.Lathe(profile, normals);
        break;
    }
    case Shape::Cylinder:
        b.Lathe({{0.5f, -1.f}, {0.5f, 1.f}}, {{1.f, 0.f}, {1.f, 0.f}});
        // The caps add rim vertices of their own with vertical normals, which keeps the edge to
        // the wall sharp.
        b.Disc(1.f, 1.f);
        b.Disc(-1.f, -1.f);
        break;
    case Shape::Plane: {
        const Vec3 up(0.f, 1.f, 0.f);
        // C++ leaves the order of these Vertex calls open, so the numbering may vary, but each
        // index still reaches its own corner.
        b.QuadFace(b.Vertex({-5.f, 0.f, -5.f}, up), b.Vertex({5.f, 0.f, -5.f}, up),
            b.Vertex({5.f, 0.f, 5.f}, up), b.Vertex({-5.f, 0.f, 5.f}, up));
        break;
    }
    case Shape::Quad: {
        const Vec3 back(0.f, 0.f, -1.f);
        b.QuadFace(b.Vertex({-0.5f, -0.5f, 0.f}, back), b.Vertex({0.5f, -0.5f, 0.f}, back),
            b.Vertex({0.5f, 0.5f, 0.f}, back), b.Vertex({-0.5f, 0.5f, 0.f}, back));
        break;
    }
    case Shape::Disc:
        b.Disc(0.f, 1.f);
        break;
    case Shape::Count:
        break;
    }
    return mesh;
}

} // namespace Ornel::Backends::Gles
