#pragma once
// A picture of a size of its own to draw a frame into, then shown scaled
// into a rectangle of the screen with black around it: a replay recorded on
// a screen of another size plays at its own size and still fills the
// window or the page as far as its shape allows.

#include "backends/gles/gl.h"

namespace Ornel::Backends::Gles {

class PictureTarget {
public:
    PictureTarget() = default;
    ~PictureTarget();
    PictureTarget(const PictureTarget&) = delete;
    PictureTarget& operator=(const PictureTarget&) = delete;

    // Makes the picture that size (again only when it changes); false when
    // the driver cannot.
    bool Resize(int width, int height);
    // Draws go into the picture from now on.
    void Bind() const;
    // Into framebuffer `to` (0: the screen) of that size: black, then the
    // picture scaled into the rectangle (pixels from the bottom left).
    void Show(GLuint to, int toWidth, int toHeight, int x, int y, int width, int height) const;
    void Release();

private:
    GLuint _framebuffer = 0;
    GLuint _colour = 0;
    GLuint _depth = 0;
    int _width = 0;
    int _height = 0;
};

} // namespace Ornel::Backends::Gles
