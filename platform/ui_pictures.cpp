/*
 * Keeps pictures by name: icon glyphs entered by the constructor, and models flattened from an
 * object tree. Collect walks the tree depth first into two flat lists, where shapes refer to their
 * figure by index. SetModel compares those lists with the stored ones and raises the revision only
 * when they differ. Entries sit behind unique_ptr and are updated in place, so a pointer from Find
 * stays valid as long as the library lives.
 */
#include "platform/ui_pictures.h"

#include <utility>

#include "platform/animator.h"
#include "platform/object.h"

namespace Platform {
namespace {

struct IconEntry {
    const char* name;
    char32_t codepoint;
};

// The macro turns each entry's bare name into text, so ICON(settings, n) becomes {"settings", n}.
constexpr IconEntry kIcons[] = {
#define ICON(name, codepoint) {#name, codepoint},
#include "platform/ui_icons.inc"
#undef ICON
};

constexpr std::string_view kIconPrefix = "icon/";

// The figure argument is the index of the nearest animated ancestor, or -1. It is passed by value,
// so an animator changes it for its own subtree and not for its siblings.
void Collect(const Object& object, const Object& root, int figure, std::vector<PictureShape>& shapes,
    std::vector<PictureFigure>& figures)
{
    const Transform& rootTransform = root.GetTransform();
    const Quat toRoot = glm::inverse(rootTransform.Rotation());
    const Vec3 rootScale = rootTransform.LossyScale();
    auto relative = [&](const Transform& t, Vec3& position, Quat& rotation, Vec3& scale) {
        position = rootTransform.InverseTransformPoint(t.Position());
        rotation = toRoot * t.Rotation();
        const Vec3 s = t.LossyScale();
        // A root scale of 2 and an object scale of 6 give 3. An axis where the root is 0 keeps the
        // object's scale undivided.
        scale = {rootScale.x != 0.f ? s.x / rootScale.x : s.x, rootScale.y != 0.f ? s.y / rootScale.y : s.y,
            rootScale.z != 0.f ? s.z / rootScale.z : s.z};
    };
    if (object.GetComponent<Animator>() != nullptr) {
        PictureFigure f;
        relative(object.GetTransform(), f.position, f.rotation, f.scale);
        // Taken before the push, so it is the new entry's own index: 0 for the first figure.
        figure = static_cast<int>(figures.size());
        figures.push_back(f);
    }
    for (const MeshRenderer* mesh : object.GetComponents<MeshRenderer>()) {
        // Skips this mesh alone; the children are still walked.
        if (!mesh->Visible() || mesh->primitive == PrimitiveKind::None) {
            continue;
        }
        PictureShape shape;
        shape.primitive = mesh->primitive;
        relative(object.GetTransform(), shape.position, shape.rotation, shape.scale);
        shape.color = mesh->material.GetColor();
        shape.figure = figure;
        shapes.push_back(shape);
    }
    for (const Object* child : object.Children()) {
        Collect(*child, root, figure, shapes, figures);
    }
}

} // namespace

const char* ToString(Picture::Kind kind)
{
    switch (kind) {
    case Picture::Kind::Icon:
        return "Icon";
    case Picture::Kind::Model:
        return "Model";
    }
    return "Unknown";
}

char32_t IconCodepoint(std::string_view name)
{
    // Names are compared without the "icon/" prefix, and the first match wins.
    for (const IconEntry& e : kIcons) {
        if (name == e.name) {
            return e.codepoint;
        }
    }
    return 0;
}

PictureLibrary::PictureLibrary()
{
    for (const IconEntry& e : kIcons) {
        auto picture = std::make_unique<Picture>();
        picture->name = std::string(kIconPrefix) + e.name;
        picture->kind = Picture::Kind::Icon;
        picture->icon = e.codepoint;
        _pictures.emplace(picture->name, std::move(picture));
    }
}

const Picture* PictureLibrary::Find(std::string_view name) const
{
    const auto it = _pictures.find(name);
    return it != _pictures.end() ? it->second.get() : nullptr;
}

const Picture& PictureLibrary::SetModel(const std::string& name, const Object& root)
{
    std::vector<PictureShape> shapes;
    std::vector<PictureFigure> figures;
    Collect(root, root, -1, shapes, figures);
    return SetModel(name, std::move(shapes), std::move(figures));
}

const Picture& PictureLibrary::SetModel(
    const std::string& name, std::vector<PictureShape> shapes, std::vector<PictureFigure> figures)
{
    std::unique_ptr<Picture>& slot = _pictures[name];
    if (slot == nullptr) {
        slot = std::make_unique<Picture>();
        slot->name = name;
        // With revision 0 and the default Icon kind, the comparison below fails even for empty
        // lists, so a new model ends at revision 1.
        slot->revision = 0;
    }
    Picture& picture = *slot;
    const bool same
        = picture.kind == Picture::Kind::Model && picture.shapes == shapes && picture.figures == figures;
    if (!same) {
        picture.kind = Picture::Kind::Model;
        picture.icon = 0;
        picture.shapes = std::move(shapes);
        picture.figures = std::move(figures);
        ++picture.revision;
    }
    return picture;
}

} // namespace Platform
