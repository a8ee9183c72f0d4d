/*
 * Holds a material's colour table, the boxes of the built-in primitives and a short queue of
 * camera shakes. A material keeps named colours in one list and their ids in another of the same
 * order, so a lookup scans the ids and uses the index in the first. Colour changes and recomputed
 * bounds both end in a call to the renderer's LookChanged.
 */
#include "platform/render.h"

namespace Platform {

Material& Material::operator=(const Material& other)
{
    if (this != &other) {
        name = other.name;
        _colors = other._colors;
        _ids = other._ids;
        // _owner is not copied: this material goes on reporting to its own renderer, not to the
        // one other belongs to.
        Changed();
    }
    return *this;
}

void Material::Changed()
{
    if (_owner != nullptr) {
        _owner->LookChanged();
    }
}

Colour Material::GetColor(NameId property) const
{
    for (std::size_t i = 0; i < _ids.size(); ++i) {
        if (_ids[i] == property) {
            return _colors[i].second;
        }
    }
    return Colour::White();
}

void Material::SetColor(std::string_view property, const Colour& color)
{
    SetColor(NameId(property), property, color);
}

void Material::SetColor(NameId property, std::string_view propertyName, const Colour& color)
{
    for (std::size_t i = 0; i < _ids.size(); ++i) {
        if (_ids[i] == property) {
            // Setting the same colour again is not reported as a change.
            if (!(_colors[i].second == color)) {
                _colors[i].second = color;
                Changed();
            }
            return;
        }
    }
    // Both lists must grow together, or an index found in _ids would pick the wrong colour.
    _colors.emplace_back(std::string(propertyName), color);
    _ids.push_back(property);
    Changed();
}

// Tells a property set to white from one never set, which GetColor cannot.
bool Material::HasColor(std::string_view property) const
{
    const NameId id(property);
    for (const NameId known : _ids) {
        if (known == id) {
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
    // Reached by a number cast to the enum that matches no enumerator.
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
    // Called even when the box is unchanged, since a different mesh may have the same size.
    LookChanged();
}

void RenderSettings::AddShake(const ShakeRequest& shake)
{
    // With eight waiting, the oldest makes room for the ninth.
    if (shakes.size() >= kMaxShakes) {
        shakes.erase(shakes.begin());
    }
    shakes.push_back(shake);
}

} // namespace Platform
