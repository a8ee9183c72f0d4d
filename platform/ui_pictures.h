#pragma once
// Pictures that UI images show by their sprite name. Two kinds:
//
//   Icon   a glyph of the embedded icon face: "icon/" followed by the
//          icon's name ("icon/settings"); every icon of ui_icons.inc is
//          known from the start
//   Model  a small still life of the game's own shapes (a runner in a
//          skin's colour, a weapon's mesh), taken from objects with
//          SetModel; a renderer draws it into its picture atlas once per
//          revision and then shows it like any other sprite
//
// The library belongs to the engine's UI (Engine::GetUi().Pictures()).
// A picture, once made, keeps its address for the engine's life, so a
// frame's draw items may point at it.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/maths.h"
#include "platform/render.h"

namespace Platform {

class Object;

// One shape of a model picture, placed in the model's own space.
struct PictureShape {
    PrimitiveKind primitive = PrimitiveKind::Cube;
    Vec3 position {0.f};
    Quat rotation {1.f, 0.f, 0.f, 0.f};
    Vec3 scale {1.f};
    Colour color;
    int figure = -1; // the figure (an animated body: legs, eyes) it belongs to; -1 for none

    friend bool operator==(const PictureShape&, const PictureShape&) = default;
};

// The root of an animated figure in a model picture: drawn standing still.
struct PictureFigure {
    Vec3 position {0.f};
    Quat rotation {1.f, 0.f, 0.f, 0.f};
    Vec3 scale {1.f};

    friend bool operator==(const PictureFigure&, const PictureFigure&) = default;
};

struct Picture {
    enum class Kind : std::int32_t { Icon, Model };

    std::string name; // the sprite name that shows it
    Kind kind = Kind::Icon;
    char32_t icon = 0; // Icon: the glyph's code point in the icon face
    std::vector<PictureShape> shapes; // Model
    std::vector<PictureFigure> figures; // Model
    // Model: the direction from the model towards the camera that frames it.
    Vec3 viewFrom {0.4f, 0.3f, 1.f};
    // Changes whenever a model's look does, so a renderer draws it again.
    std::uint32_t revision = 1;
};
const char* ToString(Picture::Kind kind);

class PictureLibrary {
public:
    PictureLibrary();
    PictureLibrary(const PictureLibrary&) = delete;
    PictureLibrary& operator=(const PictureLibrary&) = delete;

    // The picture a sprite name shows, or none.
    const Picture* Find(std::string_view name) const;

    // Makes or updates a model picture from the meshes of root and its
    // descendants, inactive ones included, posed relative to root. An object
    // with an animator is a figure. The revision moves only when the look
    // changed, so a screen built again draws nothing anew.
    const Picture& SetModel(const std::string& name, const Object& root);
    const Picture& SetModel(
        const std::string& name, std::vector<PictureShape> shapes, std::vector<PictureFigure> figures = {});

    // Every picture made so far, icons included.
    std::size_t Count() const { return _pictures.size(); }

private:
    std::map<std::string, std::unique_ptr<Picture>, std::less<>> _pictures;
};

// The icon face's code point for an icon name ("settings"), 0 for none.
char32_t IconCodepoint(std::string_view name);

} // namespace Platform
