#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/frame.h"

using namespace Platform;

namespace {

TEST(RecordingRenderer, DrawsOnlyLiveVisibleMeshesOfItsEngine)
{
    Engine engine;
    Engine other;
    RecordingRenderer renderer;
    FrameDescription description;
    Object& parent = engine.CreateObject("parent");
    parent.AddComponent<MeshRenderer>();
    engine.CreateObject("child", &parent).AddComponent<MeshRenderer>();
    engine.CreateObject("hidden").AddComponent<MeshRenderer>().visible = false;
    Object& doomed = engine.CreateObject("doomed");
    doomed.AddComponent<MeshRenderer>();
    other.CreateObject("elsewhere").AddComponent<MeshRenderer>();

    DescribeFrame(engine, description);
    renderer.Render(description);
    EXPECT_EQ(renderer.meshes, 3u);
    EXPECT_FALSE(renderer.hadCamera);

    parent.SetActive(false);
    engine.Destroy(doomed);
    engine.CreateObject("camera").AddComponent<Camera>();
    engine.Frame(1.f / 60.f);
    DescribeFrame(engine, description);
    renderer.Render(description);
    EXPECT_EQ(renderer.meshes, 0u);
    EXPECT_TRUE(renderer.hadCamera);
    EXPECT_EQ(renderer.frames, 2);
}

} // namespace
