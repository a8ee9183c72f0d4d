// Pictures by sprite name: the icons, and models taken from the game's own
// objects with a revision that moves only when their look does.

#include <gtest/gtest.h>

#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"

using namespace Platform;

namespace {

TEST(Pictures, EveryIconIsKnownByNameFromTheStart)
{
    Engine engine;
    // Read straight after construction, with no frame run and nothing registered, so the icons
    // have to be in the library as soon as the engine exists.
    const PictureLibrary& pictures = engine.GetUi().Pictures();
    const Picture* pause = pictures.Find("icon/pause");
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->kind, Picture::Kind::Icon);
    EXPECT_EQ(pause->icon, 0xE034u);
    EXPECT_EQ(IconCodepoint("close"), 0xE5CDu);
    EXPECT_EQ(IconCodepoint("no such icon"), 0u);
    EXPECT_EQ(pictures.Find("icon/no such icon"), nullptr);
    EXPECT_EQ(pictures.Find("skins/Red"), nullptr);
    // The font can draw each of them.
    const Font& font = engine.GetUi().GetFont();
    // Two lookups are chained here: name to codepoint, then codepoint to a place in the atlas for
    // the Icons face. Comparing the face of the glyph found there catches an index that lands on a
    // glyph of another face.
    for (const char* name : {"settings", "shopping_cart", "volume_up", "touch_app"}) {
        EXPECT_EQ(
            font.Atlas().glyphs[font.AtlasIndex(IconCodepoint(name), FontFace::Icons)].face, FontFace::Icons)
            << name;
    }
}

TEST(Pictures, AModelIsTakenFromTheMeshesBeneathAnObjectPosedRelativeToIt)
{
    Engine engine;
    Object& root = engine.CreateObject("Model");
    // The root is moved and turned so that a pose taken in world space would fail below. In the
    // world the torso sits at (5, 0.9, 0) turned by 90 degrees; relative to the root it is at (0,
    // 0.9, 0) with no turn.
    root.GetTransform().SetPosition({5.f, 0.f, 0.f});
    root.GetTransform().SetRotation(glm::angleAxis(glm::radians(90.f), Vec3(0.f, 1.f, 0.f)));
    Object& body = engine.CreateObject("Body", &root);
    // Makes Body the one figure of the model, so the torso beneath it gets figure 0.
    body.AddComponent<Animator>();
    Object& torso = engine.CreateObject("Torso", &body);
    torso.GetTransform().SetLocalPosition({0.f, 0.9f, 0.f});
    torso.GetTransform().SetLocalScale({0.6f, 0.7f, 0.45f});
    auto& torsoMesh = torso.AddComponent<MeshRenderer>();
    torsoMesh.primitive = PrimitiveKind::Capsule;
    torsoMesh.material = Material("Shirt", {0.9f, 0.2f, 0.2f, 1.f});
    Object& hidden = engine.CreateObject("Hat", &root);
    hidden.AddComponent<MeshRenderer>().primitive = PrimitiveKind::Sphere;
    hidden.SetActive(false); // taken all the same: the model is built hidden
    Object& off = engine.CreateObject("Ghost", &root);
    // An invisible renderer is left out, unlike the inactive hat, which is why two shapes are
    // expected and not three.
    off.AddComponent<MeshRenderer>().SetVisible(false);

    PictureLibrary& pictures = engine.GetUi().Pictures();
    const Picture& red = pictures.SetModel("skins/Red", root);
    ASSERT_EQ(&red, pictures.Find("skins/Red"));
    EXPECT_EQ(red.kind, Picture::Kind::Model);
    ASSERT_EQ(red.shapes.size(), 2u);
    ASSERT_EQ(red.figures.size(), 1u);
    const PictureShape& shirt = red.shapes[0];
    EXPECT_EQ(shirt.primitive, PrimitiveKind::Capsule);
    EXPECT_EQ(shirt.color, (Colour {0.9f, 0.2f, 0.2f, 1.f}));
    EXPECT_NEAR(glm::length(shirt.position - Vec3(0.f, 0.9f, 0.f)), 0.f, 1e-5f);
    EXPECT_NEAR(glm::length(shirt.scale - Vec3(0.6f, 0.7f, 0.45f)), 0.f, 1e-5f);
    // q and -q are the same rotation, so the sign of the dot product is dropped; 1 means equal to
    // the identity.
    EXPECT_NEAR(std::abs(glm::dot(shirt.rotation, Quat(1.f, 0.f, 0.f, 0.f))), 1.f, 1e-5f);
    EXPECT_EQ(shirt.figure, 0);
    EXPECT_EQ(red.shapes[1].primitive, PrimitiveKind::Sphere);
    EXPECT_EQ(red.shapes[1].figure, -1); // not under the animator

    // The same look again keeps the revision; a new colour moves it, in place.
    const std::uint32_t revision = red.revision;
    // The entry is updated where it stands, so a reference such as red stays good across calls
    // with the same name.
    EXPECT_EQ(&pictures.SetModel("skins/Red", root), &red);
    EXPECT_EQ(red.revision, revision);
    torsoMesh.material.SetColor({1.f, 0.f, 0.f, 1.f});
    pictures.SetModel("skins/Red", root);
    EXPECT_EQ(red.revision, revision + 1);
    EXPECT_EQ(red.shapes[0].color, Colour::Red());
}

} // namespace
