// The GL half of the renderer against its planning half: what the shaders
// draw lands where the CPU says it does. Under a virtual display; skipped,
// saying why, where none can be started.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "backends/desktop/window.h"
#include "backends/gles/gl.h"
#include "backends/gles/gles_renderer.h"
#include "support/display_test.h"

namespace {

using Ornel::Backends::Gles::BendPoint;
using Platform::Vec2;
using Platform::Vec3;

// Shared by the framebuffer, the camera's screen size and Projected, so drawn and expected
// positions are in the same pixels.
constexpr int kWidth = 270;
constexpr int kHeight = 480;

// Opening a window takes a listener; these tests send no input, so every event is dropped.
class Quiet : public Ornel::Backends::Desktop::IWindowListener {
    void OnPointerDown(Vec2) override { }
    void OnPointerMove(Vec2) override { }
    void OnPointerUp(Vec2) override { }
    void OnKey(const std::string&, bool) override { }
    void OnFocus(bool) override { }
};

class RendererTest : public Testing::DisplayTest {
protected:
    void SetUp() override
    {
        Testing::DisplayTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to stop by
        // itself before it touches a window.
        if (IsSkipped()) {
            return;
        }
        Ornel::Backends::Desktop::WindowSettings settings;
        // The hidden window is there for its GL context; the picture's size comes from the
        // framebuffer below.
        settings.width = 64;
        settings.height = 64;
        settings.visible = false;
        settings.vsync = false;
        std::string error;
        ASSERT_TRUE(_window.Open(settings, _quiet, error)) << error;
        _renderer = std::make_unique<Ornel::Backends::Gles::Renderer>();
        ASSERT_TRUE(_renderer->Initialise(error)) << error;
        // Drawn off screen at a phone's shape, as screenshots are.
        glGenFramebuffers(1, &_framebuffer);
        // Stays bound when SetUp ends, so the tests find it as the current target.
        glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
        glGenRenderbuffers(2, _buffers);
        glBindRenderbuffer(GL_RENDERBUFFER, _buffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _buffers[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, _buffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWidth, kHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _buffers[1]);
        // An incomplete framebuffer would make every draw a GL error, which would show up later as
        // nothing drawn.
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        _renderer->SetViewport(kWidth, kHeight);
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped or failed SetUp, when the id may still be 0. These
        // deletes need the context, so they come before the window closes.
        if (_framebuffer != 0) {
            glDeleteFramebuffers(1, &_framebuffer);
            glDeleteRenderbuffers(2, _buffers);
        }
        _renderer.reset(); // its GL objects go while their context is still there
        _window.Close();
        Testing::DisplayTest::TearDown();
    }

    // The centre of what was drawn brighter than the black clear, in pixels
    // from the bottom left; false when nothing was.
    bool DrawnCentre(const Platform::FrameDescription& frame, Vec2& centre)
    {
        _renderer->Render(frame);
        std::vector<std::uint8_t> rgba;
        int width = 0;
        int height = 0;
        if (!_renderer->ReadPixels(rgba, width, height)) {
            return false;
        }
        double sx = 0.0;
        double sy = 0.0;
        int count = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // The + 1 picks the green byte. What the test draws is white, so one channel is
                // enough to tell it from the black clear.
                if (rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 1] > 60) {
                    // Half a pixel is added because a pixel's centre lies there, which matches the
                    // continuous coordinates Projected gives. In a picture 480 high, the top row
                    // counts as y 479.5.
                    sx += x + 0.5;
                    sy += (height - 1 - y) + 0.5; // rows come top first
                    ++count;
                }
            }
        }
        if (count == 0) {
            return false;
        }
        // Every pixel over the threshold weighs the same, so shading on one side of a shape does
        // not pull the centre towards the light.
        centre = {static_cast<float>(sx / count), static_cast<float>(sy / count)};
        return true;
    }

    // Where the planner puts a world point on screen.
    Vec2 Projected(const Vec3& world) const
    {
        // The matrices are those of the latest Render, so a frame must have been drawn before this
        // is called.
        const auto& plan = _renderer->LastPlan();
        const glm::vec4 clip = plan.projection * plan.view * glm::vec4(world, 1.f);
        // Dividing by w gives -1 to 1 across the screen, then scaled to pixels: 0 lands at x 135
        // and 1 at x 270, with y growing upwards as in DrawnCentre.
        return {(clip.x / clip.w * 0.5f + 0.5f) * kWidth, (clip.y / clip.w * 0.5f + 0.5f) * kHeight};
    }

    // Declared before the window, so it is destroyed after it.
    Quiet _quiet;
    Ornel::Backends::Desktop::Window _window;
    std::unique_ptr<Ornel::Backends::Gles::Renderer> _renderer;
    GLuint _framebuffer = 0;
    GLuint _buffers[2] = {0, 0};
};

// The level's camera over a black, fogless world.
Platform::FrameDescription Dark()
{
    Platform::FrameDescription frame;
    Platform::FrameCamera camera;
    camera.pose.position = {0.f, 8.f, -11.f};
    // A positive turn about x tips the +z direction downwards, so the camera looks down the track.
    camera.pose.rotation = glm::angleAxis(glm::radians(20.f), Vec3(1.f, 0.f, 0.f));
    camera.clearColor = Platform::Colour::Black();
    // With the sky off, the background stays at the black clear that DrawnCentre relies on.
    camera.clearToSkybox = false;
    frame.cameras.push_back(camera);
    frame.screenSize = {static_cast<float>(kWidth), static_cast<float>(kHeight)};
    return frame;
}

TEST_F(RendererTest, TheShadersBendShapesAndParticlesWhereBendPointSays)
{
    struct Case {
        const char* name;
        bool particle;
        Vec3 at;
        Platform::FrameBend bend;
    };
    // The camera stands at z -11, so along z the points at 39 are 50 units ahead of it, the one at
    // 29 is 40 ahead and the one at 3 only 14.
    const Case cases[] = {
        {"a shape far ahead, bent aside", false, {0.f, 1.f, 39.f}, {true, 0.002f, 0.f, 6.f}},
        {"a shape bent the other way and down", false, {1.f, 1.f, 29.f}, {true, -0.003f, 0.002f, 6.f}},
        {"a shape before the bend starts", false, {0.f, 1.f, 3.f}, {true, 0.01f, 0.01f, 20.f}},
        {"a particle far ahead, bent aside", true, {0.f, 2.f, 39.f}, {true, 0.002f, 0.f, 6.f}},
    };
    for (const Case& c : cases) {
        Platform::FrameDescription frame = Dark();
        frame.bend = c.bend;
        if (c.particle) {
            frame.particles.push_back({c.at, Platform::Colour::White(), 0.8f, 0.f, 1.f});
        } else {
            Platform::FrameMesh mesh;
            mesh.primitive = Platform::PrimitiveKind::Sphere;
            mesh.pose.position = c.at;
            // Kept small because perspective shifts the centre of a large sphere's outline away
            // from its projected middle.
            mesh.pose.scale = Vec3(0.6f);
            mesh.color = Platform::Colour::White();
            frame.meshes.push_back(mesh);
        }
        Vec2 drawn;
        ASSERT_TRUE(DrawnCentre(frame, drawn)) << c.name << ": nothing drawn";
        // BendPoint moves the point on the CPU and the planner's matrices project it, so agreement
        // with the drawn centre means the shader bends the same way.
        const Vec2 expected = Projected(BendPoint(c.at, c.bend, frame.cameras[0].pose.position));
        EXPECT_NEAR(drawn.x, expected.x, 1.5f) << c.name;
        EXPECT_NEAR(drawn.y, expected.y, 1.5f) << c.name;

        // Drawn straight, for scale: a bent case must have moved it well clear.
        frame.bend = {};
        Vec2 straight;
        ASSERT_TRUE(DrawnCentre(frame, straight)) << c.name;
        const Vec3 bent = BendPoint(c.at, c.bend, frame.cameras[0].pose.position);
        // BendPoint itself decides which check applies. A moved point must land over 20 pixels
        // from the straight one, far beyond the 1.5 allowed above, so a shader that ignored the
        // bend could not pass. An unmoved point must draw in the same place.
        if (glm::length(bent - c.at) > 0.f) {
            EXPECT_GT(glm::length(drawn - straight), 20.f) << c.name;
        } else {
            EXPECT_LT(glm::length(drawn - straight), 0.5f) << c.name;
        }
    }
}

} // namespace
