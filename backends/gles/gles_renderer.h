#pragma once
// The OpenGL ES 3 renderer, shared by the desktop window and the web build
// (GLSL ES 3.00 only, nothing desktop-only). It needs a current GL context
// from its front end; it draws each frame description into the default
// framebuffer at the size it is told.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backends/gles/frame_plan.h"
#include "backends/gles/gl.h"

namespace Ornel::Backends::Gles {

class Renderer : public Platform::IRenderer {
public:
    Renderer() = default;
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Builds the shaders and meshes in the current context; false with a
    // message when the context cannot run them.
    bool Initialise(std::string& error);
    // The framebuffer's size in pixels, before each frame.
    void SetViewport(int width, int height)
    {
        _width = width;
        _height = height;
    }

    void Render(const Platform::FrameDescription& frame) override;

    // The last frame's pixels, RGBA, top row first.
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const;

    const ScenePlan& LastPlan() const { return _plan; }
    int DrawCalls() const { return _drawCalls; }

private:
    struct Program {
        GLuint id = 0;
        std::array<GLint, 16> uniforms {};
    };
    struct ShapeMesh {
        GLuint vao = 0;
        GLuint vertices = 0;
        GLuint indices = 0;
        GLsizei count = 0;
    };

    void DrawSky();
    void DrawBatches();
    void DrawParticles();
    void DrawEffect();
    void DrawScreen();
    void UploadAtlas();
    bool MakePictureAtlas(std::string& error);
    void DrawPictures();

    // The largest cell of the picture atlas, pixels.
    static constexpr int kPictureCellMax = 512;

    FramePlanner _planner;
    ScenePlan _plan;
    int _width = 1;
    int _height = 1;
    int _drawCalls = 0;
    bool _ready = false;

    Program _mesh;
    Program _sky;
    Program _particle;
    Program _screen;
    Program _effect;
    std::array<ShapeMesh, kShapeCount> _shapes {};
    GLuint _instanceBuffer = 0;
    GLuint _emptyVao = 0; // full-screen passes make their triangle in the shader
    GLuint _particleVao = 0;
    GLuint _cornerBuffer = 0;
    GLuint _particleBuffer = 0;
    GLuint _screenVao = 0;
    GLuint _screenBuffer = 0;
    GLuint _atlas = 0;
    const Platform::FontAtlas* _atlasUploaded = nullptr;
    std::uint32_t _atlasRevision = 0; // uploaded again when glyphs were baked since

    // Model pictures, drawn once per revision into their atlas cells.
    GLuint _pictures = 0; // the atlas texture
    GLuint _pictureTarget = 0; // framebuffer of the atlas
    GLuint _pictureDraw = 0; // multisampled framebuffer a picture is drawn in
    GLuint _pictureResolve = 0; // where it is resolved before it is copied into its cell
    GLuint _pictureBuffers[3] = {0, 0, 0}; // the drawing's colour and depth, the resolved colour
    bool _picturesBroken = false; // the driver refused them: cells stay empty, the rest draws
    FramePlanner _picturePlanner;
    ScenePlan _picturePlan;
    Platform::FrameDescription _pictureFrame;
};

} // namespace Ornel::Backends::Gles
