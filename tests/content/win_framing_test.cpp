// The win seen from the resting camera: the prize jar shows whole in the
// top of the screen, clear of the win screen's card, on every shape of
// screen, and confetti flies over it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "backends/gles/frame_plan.h"
#include "platform/particles.h"
#include "platform/rigidbody.h"
#include "screens/level_screens.h"
#include "support/level_rig.h"
#include "world/jar_scene.h"
#include "world/win_celebration.h"

namespace {

using Platform::Vec3;

// The jar's glass as drawn, in world space: the corners of every mesh of
// the jar that is not a bill.
std::vector<Vec3> JarCorners(
    const Platform::FrameDescription& frame, Platform::Engine& engine, const Ornel::World::JarScene& jar)
{
    std::vector<Vec3> corners;
    for (const Platform::FrameMesh& mesh : frame.meshes) {
        const Platform::Object* object = engine.Lookup(mesh.object);
        if (object == nullptr || object->GetComponent<Platform::Rigidbody>() != nullptr) {
            continue;
        }
        bool inJar = false;
        for (const Platform::Object* o = object; o != nullptr && !inJar; o = o->Parent()) {
            inJar = o == &jar.GetObject();
        }
        if (!inJar) {
            continue;
        }
        const glm::mat4 world = mesh.pose.World();
        for (int k = 0; k < 8; ++k) {
            const Vec3 local {k & 1 ? 0.5f : -0.5f, k & 2 ? 0.5f : -0.5f, k & 4 ? 0.5f : -0.5f};
            corners.push_back(Vec3(world * glm::vec4(local, 1.f)));
        }
    }
    return corners;
}

TEST(WinFraming, TheJarShowsClearOfTheWinCardOnEveryScreenAndConfettiFliesOverIt)
{
    Testing::LevelRig rig;
    ASSERT_TRUE(rig.settled);
    ASSERT_TRUE(rig.PlayCarefully()) << "the careful finger did not win";
    Platform::Engine& engine = rig.Engine();
    auto* celebration = engine.FindObjectOfType<Ornel::World::WinCelebration>();
    ASSERT_NE(celebration, nullptr);
    EXPECT_TRUE(celebration->Celebrated());
    rig.Step(90); // the swing, the confetti's start and the card's pop-in
    int played = 0;
    for (const auto& burst : celebration->bursts) {
        played += burst->PlayCount();
    }
    EXPECT_EQ(played, static_cast<int>(celebration->bursts.size()));
    EXPECT_GT(played, 0);

    auto* jar = engine.FindObjectOfType<Ornel::World::JarScene>();
    ASSERT_NE(jar, nullptr);
    const struct {
        int width, height;
    } screens[] = {{390, 844}, {320, 480}, {320, 568}, {360, 640}, {768, 1024}, {904, 1088}, {1080, 1080},
        {1440, 3200}, {960, 540}, {2400, 1080}, {844, 390}};
    for (const auto& screen : screens) {
        const std::string name = std::to_string(screen.width) + "x" + std::to_string(screen.height);
        engine.GetInput().SetScreenSize(screen.width, screen.height);
        rig.Step(30); // turned from tall to wide or back, the camera frames the jar again
        Platform::Ui::UpdateLayout(engine);
        Platform::FrameDescription frame;
        Platform::DescribeFrame(engine, frame);
        Ornel::Backends::Gles::FramePlanner planner;
        Ornel::Backends::Gles::ScenePlan plan;
        planner.Plan(frame, screen.width, screen.height, plan);
        ASSERT_TRUE(plan.hasCamera);

        float top = -1e9f;
        float bottom = 1e9f;
        float left = 1e9f;
        float right = -1e9f;
        const std::vector<Vec3> corners = JarCorners(frame, engine, *jar);
        ASSERT_FALSE(corners.empty());
        for (const Vec3& corner : corners) {
            const Vec3 bent = Ornel::Backends::Gles::BendPoint(corner, plan.bend, plan.cameraPosition);
            const glm::vec4 clip = plan.projection * plan.view * glm::vec4(bent, 1.f);
            ASSERT_GT(clip.w, 0.f) << name;
            const float x = (clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(screen.width);
            const float y = (clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(screen.height);
            top = std::max(top, y);
            bottom = std::min(bottom, y);
            left = std::min(left, x);
            right = std::max(right, x);
        }
        // Whole on screen, in its top quarter, and big enough to see into.
        const float h = static_cast<float>(screen.height);
        EXPECT_LT(top, h) << name;
        EXPECT_GT(left, 0.f) << name;
        EXPECT_LT(right, static_cast<float>(screen.width)) << name;
        EXPECT_GT(bottom, 0.76f * h) << name;
        EXPECT_GT(top - bottom, 0.1f * h) << name;

        // Clear of the card, which stands below it or beside it.
        auto* win = engine.FindObjectOfType<Ornel::UI::WinMenu>();
        ASSERT_NE(win, nullptr) << name;
        const Platform::RectTransform* card = nullptr;
        for (const Platform::RectTransform* rect :
            win->GetObject().GetComponentsInChildren<Platform::RectTransform>()) {
            if (rect->GetObject().Name() == "Card") {
                card = rect;
            }
        }
        ASSERT_NE(card, nullptr) << name;
        const Platform::Rect c = card->ScreenRect();
        const bool apart = bottom > c.y + c.height || top < c.y || left > c.x + c.width || right < c.x;
        EXPECT_TRUE(apart) << name << ": the card covers the jar";
    }
}

} // namespace
