/*
 * Checks object transforms in two ways. A chain of four turned and unevenly scaled objects is
 * compared with matrices multiplied out from the local poses, through moves, world placement and
 * reparenting. A second fixture links listeners to two nested objects and checks which of them a
 * queue names after each change. There Taken() plays the part of a system: it empties the queue,
 * reads the poses and ends the round, and the next expectation starts from that state.
 */
#include <gtest/gtest.h>

#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine.h"

using namespace Platform;

namespace {

// The model matrix of a local pose: scale, then rotate, then move.
glm::mat4 LocalMatrix(const Transform& t)
{
    // glm applies the rightmost matrix to a point first, so translation stands on the left and
    // scale on the right.
    return glm::scale(glm::translate(glm::mat4(1.f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()),
        t.LocalScale());
}

glm::mat4 WorldMatrix(const Transform& t)
{
    // Climbs to the root and puts each parent's matrix on the left. It uses local poses alone, so
    // a stale world pose in the engine cannot slip into the expected value.
    return t.Parent() != nullptr ? WorldMatrix(*t.Parent()) * LocalMatrix(t) : LocalMatrix(t);
}

// A chain of four objects, each turned and scaled unevenly.
struct Chain : ::testing::Test {
    Engine engine;
    std::vector<Object*> objects;

    void SetUp() override
    {
        Object* parent = nullptr;
        for (int i = 0; i < 4; ++i) {
            Object& o = engine.CreateObject("link", parent);
            // f runs from 1 to 4 so that no two links are alike: the first sits at (1, -0.5, 2)
            // with x scaled by 1.5, the last at (4, -2, 2) with x scaled by 3. A link skipped or
            // taken out of order would show.
            const float f = static_cast<float>(i + 1);
            o.GetTransform().SetLocalPosition({f, -0.5f * f, 2.f});
            o.GetTransform().SetLocalRotation(Maths::Euler({10.f * f, 35.f, -20.f + f}));
            o.GetTransform().SetLocalScale({1.f + 0.5f * f, 0.8f, 1.2f});
            objects.push_back(&o);
            parent = &o;
        }
    }
    Transform& Leaf() { return objects.back()->GetTransform(); }
};

TEST_F(Chain, WorldPointsFollowEveryLinkAboveThemUnevenScaleIncluded)
{
    const Vec3 local {0.3f, -1.f, 2.5f};
    const Vec3 expected = Vec3(WorldMatrix(Leaf()) * glm::vec4(local, 1.f));
    EXPECT_TRUE(Maths::Near(Leaf().TransformPoint(local), expected, 1e-4f));
    // The fourth column of the matrix is where the local origin lands, which is the object's world
    // position.
    EXPECT_TRUE(Maths::Near(Leaf().Position(), Vec3(WorldMatrix(Leaf())[3]), 1e-4f));
    EXPECT_TRUE(Maths::Near(Leaf().InverseTransformPoint(expected), local, 1e-4f));
}

TEST_F(Chain, MovingALinkMovesWhatIsBelowItAtTheNextQuery)
{
    // Reading the pose first matters: a world pose kept from this query would be out of date after
    // the two moves, and the checks would reveal it.
    const Vec3 before = Leaf().Position();
    const Quat turnBefore = Leaf().Rotation();
    objects[1]->GetTransform().SetLocalPosition({0.f, 5.f, 0.f});
    objects[0]->GetTransform().SetLocalRotation(Maths::Euler({0.f, 90.f, 0.f}));
    EXPECT_FALSE(Maths::Near(Leaf().Position(), before));
    EXPECT_FALSE(Maths::Near(Leaf().Rotation(), turnBefore));
    EXPECT_TRUE(Maths::Near(Leaf().Position(), Vec3(WorldMatrix(Leaf())[3]), 1e-4f));

    // Setting the world pose of a deep link lands it exactly there.
    const Vec3 target {4.f, 1.f, -3.f};
    const Quat facing = Maths::Euler({0.f, -45.f, 0.f});
    Leaf().SetPositionAndRotation(target, facing);
    EXPECT_TRUE(Maths::Near(Leaf().Position(), target, 1e-4f));
    EXPECT_TRUE(Maths::Near(Leaf().Rotation(), facing, 1e-4f));
}

TEST_F(Chain, ReparentingKeepsTheWorldPoseUnlessToldOtherwise)
{
    const Vec3 where = Leaf().Position();
    // The leaf skips two links, so its local pose has to be worked out anew to stay in place,
    // hence the wider tolerance.
    objects.back()->SetParent(objects[0]);
    EXPECT_TRUE(Maths::Near(Leaf().Position(), where, 1e-3f));
    const Vec3 local = Leaf().LocalPosition();
    objects.back()->SetParent(nullptr, false);
    // With false the local pose is kept, and without a parent local and world are the same, so the
    // comparison can be exact.
    EXPECT_EQ(Leaf().Position(), local);
}

// A listener's queue: what moved since the queue was last taken.
struct Listening : ::testing::Test {
    // Order matters: the objects need the engine and each needs its parent, and the links come
    // last so that they are destroyed before the queue and the transforms they refer to.
    Engine engine;
    PoseQueue queue;
    Object& root = engine.CreateObject("root");
    Object& body = engine.CreateObject("body", &root);
    Object& head = engine.CreateObject("head", &body);
    // The address of a tag stands for the listener; Take hands it back as void* and Taken() reads
    // the number.
    int bodyTag = 1, headTag = 2;
    PoseLink bodyLink {&bodyTag};
    PoseLink headLink {&headTag};

    void SetUp() override
    {
        bodyLink.Link(body.GetTransform(), queue);
        headLink.Link(head.GetTransform(), queue);
        // Linking files a listener at once, so this empties the queue and lets each test start
        // with nothing pending.
        Taken();
    }
    // Takes the queue as a system does: reads the poses, ends the round.
    std::vector<int> Taken()
    {
        std::vector<int> out;
        queue.Take([&out](void* owner) { out.push_back(*static_cast<int*>(owner)); });
        (void)head.GetTransform().Position();
        (void)body.GetTransform().Position();
        // Closes the round, so that a later move files the listeners again.
        engine.EndPoseRound();
        return out;
    }
};

TEST_F(Listening, AMoveAboveTellsEveryListenerBelowOnceARound)
{
    root.GetTransform().SetLocalPosition({1.f, 0.f, 0.f});
    (void)head.GetTransform().Position(); // read between two moves
    root.GetTransform().SetLocalRotation(Maths::Euler({0.f, 30.f, 0.f}));
    head.GetTransform().SetLocalScale(Vec3(2.f));
    // Two moves of the root reach both listeners and the scale reaches the head a third time, yet
    // each is named once.
    EXPECT_EQ(Taken(), (std::vector<int> {bodyTag, headTag}));

    // The next round hears again; what did not move is not told.
    head.GetTransform().SetLocalPosition({0.f, 1.f, 0.f});
    // Only the head is named: a move is passed down to what lies below, not up to the body.
    EXPECT_EQ(Taken(), (std::vector<int> {headTag}));
    EXPECT_TRUE(Taken().empty());
}

TEST_F(Listening, SettingTheSamePoseTellsNobody)
{
    root.GetTransform().SetLocalPosition(root.GetTransform().LocalPosition());
    body.GetTransform().SetRotation(body.GetTransform().Rotation());
    EXPECT_TRUE(Taken().empty());
}

TEST_F(Listening, AnUnlinkedListenerIsForgottenEvenWhileFiled)
{
    root.GetTransform().SetLocalPosition({0.f, 2.f, 0.f});
    // The head is already in the queue from the move above, and unlinking must take it out again.
    headLink.Unlink();
    EXPECT_EQ(Taken(), (std::vector<int> {bodyTag}));
    {
        int tag = 3;
        // Its destructor has to withdraw it at the closing brace; otherwise the next Take would
        // hand out the address of a tag that no longer exists.
        PoseLink passing {&tag};
        passing.Link(root.GetTransform(), queue); // filed at once, then gone
    }
    root.GetTransform().SetLocalPosition({0.f, 3.f, 0.f});
    EXPECT_EQ(Taken(), (std::vector<int> {bodyTag}));
}

TEST_F(Listening, AnObjectMovedUnderAnotherParentTellsItsListeners)
{
    Object& other = engine.CreateObject("other");
    other.GetTransform().SetLocalPosition({5.f, 0.f, 0.f});
    // Clears whatever the setup has filed, so that the next result comes from the change of parent
    // alone.
    Taken();
    head.SetParent(&other, false);
    EXPECT_EQ(Taken(), (std::vector<int> {headTag}));
    other.GetTransform().SetLocalPosition({6.f, 0.f, 0.f});
    EXPECT_EQ(Taken(), (std::vector<int> {headTag}));
    // The head no longer hangs below the root, so only the body hears this move.
    root.GetTransform().SetLocalPosition({6.f, 0.f, 0.f});
    EXPECT_EQ(Taken(), (std::vector<int> {bodyTag}));
}

} // namespace
