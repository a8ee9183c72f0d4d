/*
 * Builds a small scene that runs by itself, driven by tweens and routines with no input. A sphere
 * slides back and forth through a gate that logs what enters it, while a cube turns beside it. A
 * spawner copies sparks from a template, and each copy carries the routine that later destroys it.
 */
#include "content/demo_scene.h"

#include <string>

#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/template.h"
#include "platform/tween.h"

namespace Ornel::Content {
namespace {

using namespace Platform;

// Logs every object that passes through it.
class DemoGate : public Component {
public:
    void OnTriggerEnter(Collider& other) override
    {
        GetLog().Info("Demo gate entered by " + other.GetObject().Name());
    }
};

// Every second copies a spark at a random place; each spark lives half a second.
class DemoSpawner : public Component {
public:
    Template spark;

    void Start() override
    {
        StartRoutine([this]() -> Wait {
            // The braces fix the order of the two draws, x before z; as function arguments they
            // could swap and change a seeded run.
            const Vec3 at {GetRandom().Range(-3.f, 3.f), 1.f, GetRandom().Range(-3.f, 3.f)};
            // Without a copy the count stays put, so spark numbers have no gaps, and the next try
            // still comes a second later.
            if (Object* copy = spark.Instantiate(GetEngine(), at, Maths::Identity(), &GetObject())) {
                ++_count;
                copy->SetName("Spark " + std::to_string(_count));
                GetLog().Info("Demo spark " + std::to_string(_count));
            }
            return Wait::Seconds(1.f);
        });
    }

private:
    int _count = 0;
};

class DemoSpark : public Component {
public:
    void Start() override
    {
        // Runs twice: the first call sets the flag and waits, the second destroys the spark. The
        // flag lives in the lambda between calls, hence mutable.
        StartRoutine([this, done = false]() mutable -> Wait {
            if (done) {
                GetEngine().Destroy(GetObject());
                return Wait::Done();
            }
            done = true;
            return Wait::Seconds(0.5f);
        });
    }
};

} // namespace

void BuildDemoScene(Engine& engine)
{
    Object& camera = engine.CreateObject("Camera");
    camera.GetTransform().SetPosition({0.f, 6.f, -12.f});
    // Looks down 0.4 for each unit ahead: from height 6 the view's centre meets the ground 15
    // units on, at z = 3.
    camera.GetTransform().SetRotation(Maths::LookRotation({0.f, -0.4f, 1.f}));
    camera.AddComponent<Camera>();

    Object& spinner = engine.CreateObject("Spinner");
    spinner.AddComponent<MeshRenderer>().primitive = PrimitiveKind::Cube;
    Tweening::RotateEuler(spinner.GetTransform(), {0.f, 180.f, 0.f}, 2.f)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo);

    Object& gate = engine.CreateObject("Gate");
    gate.AddComponent<BoxCollider>().size = {6.f, 3.f, 0.5f};
    gate.AddComponent<DemoGate>();

    Object& mover = engine.CreateObject("Mover");
    mover.GetTransform().SetPosition({0.f, 0.f, -8.f});
    mover.AddComponent<SphereCollider>().radius = 0.5f;
    mover.AddComponent<MeshRenderer>().primitive = PrimitiveKind::Sphere;
    // 16 units in 1.5 seconds, then back, so the sphere passes z = 0 once in each leg.
    Tweening::Move(mover.GetTransform(), {0.f, 0.f, 8.f}, 1.5f)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Yoyo);

    Object& spawner = engine.CreateObject("Spawner");
    spawner.AddComponent<DemoSpawner>().spark = Template("Spark", [](Object& root) {
        root.AddComponent<MeshRenderer>().primitive = PrimitiveKind::Sphere;
        root.GetTransform().SetLocalScale(Vec3(0.3f));
        root.AddComponent<DemoSpark>();
    });
}

} // namespace Ornel::Content
