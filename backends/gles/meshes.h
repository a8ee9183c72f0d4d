#pragma once
// The primitive shapes, built in code at the sizes the engine's bounds give
// them (platform/render.h PrimitiveBounds), so nothing is loaded from files.

#include <cstdint>
#include <vector>

#include "platform/render.h"

namespace Ornel::Backends::Gles {

// Interleaved position (x, y, z) and normal (x, y, z), indexed triangles.
struct MeshData {
    std::vector<float> vertices;
    std::vector<std::uint16_t> indices;

    static constexpr int kFloatsPerVertex = 6;
    std::size_t VertexCount() const { return vertices.size() / kFloatsPerVertex; }
};

// Shapes the renderer draws. The primitives first, in PrimitiveKind's order;
// a disc for blob shadows last.
enum class Shape : int { Cube, Sphere, Capsule, Cylinder, Plane, Quad, Disc, Count };
constexpr int kShapeCount = static_cast<int>(Shape::Count);

// None for PrimitiveKind::None.
bool ShapeFor(Platform::PrimitiveKind kind, Shape& shape);
MeshData BuildShape(Shape shape);

} // namespace Ornel::Backends::Gles
