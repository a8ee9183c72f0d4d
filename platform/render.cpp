#include "platform/render.h"

namespace Platform {

Colour Material::GetColor(std::string_view property) const
{
    for (const auto& [name, colour] : _colors) {
        if (name == property) {
            return colour;
        }
    }
    return Colour::White();
}

void Material::SetColor(std::string_view property, const Colour& color)
{
    for (auto& [name, colour] : _colors) {
        if (name == property) {
            colour = color;
            return;
        }
    }
    _colors.emplace_back(std::string(property), color);
}

bool Material::HasColor(std::string_view property) const
{
    for (const auto& entry : _colors) {
        if (entry.first == property) {
            return true;
        }
    }
    return false;
}

const char* ToString(PrimitiveKind kind)
{
    switch (kind) {
    case PrimitiveKind::Cube:
        return "Cube";
    case PrimitiveKind::Sphere:
        return "Sphere";
    case PrimitiveKind::Capsule:
        return "Capsule";
    case PrimitiveKind::Cylinder:
        return "Cylinder";
    case PrimitiveKind::Plane:
        return "Plane";
    case PrimitiveKind::Quad:
        return "Quad";
    case PrimitiveKind::None:
        return "None";
    }
    return "Unknown";
}

Bounds PrimitiveBounds(PrimitiveKind kind)
{
    switch (kind) {
    case PrimitiveKind::Cube:
    case PrimitiveKind::Sphere:
        return {Vec3(0.f), Vec3(1.f)};
    case PrimitiveKind::Capsule:
        return {Vec3(0.f), Vec3(1.f, 2.f, 1.f)};
    case PrimitiveKind::Cylinder:
        return {Vec3(0.f), Vec3(1.f, 2.f, 1.f)};
    case PrimitiveKind::Plane:
        return {Vec3(0.f), Vec3(10.f, 0.f, 10.f)};
    case PrimitiveKind::Quad:
        return {Vec3(0.f), Vec3(1.f, 1.f, 0.f)};
    case PrimitiveKind::None:
        return {};
    }
    return {};
}

void MeshRenderer::RecalculateBounds()
{
    if (!mesh.empty()) {
        _bounds = {meshCenter, meshSize};
    } else {
        _bounds = PrimitiveBounds(primitive);
    }
}

void RenderSettings::AddShake(const ShakeRequest& shake)
{
    if (shakes.size() >= kMaxShakes) {
        shakes.erase(shakes.begin());
    }
    shakes.push_back(shake);
}

} // namespace Platform
