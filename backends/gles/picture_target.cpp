/*
 * Owns an off-screen framebuffer with colour and depth renderbuffers and copies its colour to
 * another framebuffer, scaled. Resize has to succeed before Bind and Show have a picture to work
 * on, and the GL calls, including those made on destruction, need the context current.
 */
#include "backends/gles/picture_target.h"

namespace Ornel::Backends::Gles {

PictureTarget::~PictureTarget()
{
    Release();
}

void PictureTarget::Release()
{
    if (_framebuffer != 0) {
        glDeleteFramebuffers(1, &_framebuffer);
        glDeleteRenderbuffers(1, &_colour);
        glDeleteRenderbuffers(1, &_depth);
    }
    // Zeroed names make a second Release do nothing and the next Resize build afresh.
    _framebuffer = _colour = _depth = 0;
    _width = _height = 0;
}

bool PictureTarget::Resize(int width, int height)
{
    if (_framebuffer != 0 && width == _width && height == _height) {
        return true;
    }
    Release();
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glGenRenderbuffers(1, &_colour);
    glBindRenderbuffer(GL_RENDERBUFFER, _colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colour);
    glGenRenderbuffers(1, &_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, _depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // A rebuild leaves framebuffer 0 bound, so Bind must follow before drawing into the picture.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Release();
        return false;
    }
    _width = width;
    _height = height;
    return true;
}

void PictureTarget::Bind() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
}

void PictureTarget::Show(GLuint to, int toWidth, int toHeight, int x, int y, int width, int height) const
{
    glBindFramebuffer(GL_FRAMEBUFFER, to);
    glViewport(0, 0, toWidth, toHeight);
    // The scissor box would also clip the clear and the blit; the test stays off afterwards.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    // The blit takes corners, not sizes, hence x + width and y + height.
    glBlitFramebuffer(0, 0, _width, _height, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, to);
}

} // namespace Ornel::Backends::Gles
