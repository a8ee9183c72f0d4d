// Several engines in one process: each owns its objects, its log and its
// audio source numbers, and a handle never reaches into another engine.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"

using namespace Platform;

namespace {

constexpr float kStep = 1.f / 60.f;

TEST(Engines, TwoAliveAtOnceDoNotSeeEachOthersObjects)
{
    Engine a;
    Engine b;
    Object& inA = a.CreateObject("Runner");
    Object& inB = b.CreateObject("Runner");
    // Both are the first object of their engine: the same slot and generation.
    ASSERT_EQ(inA.Id().index, inB.Id().index);
    ASSERT_EQ(inA.Id().generation, inB.Id().generation);
    // Slot and generation are equal here, so the ids can differ only by something that tells the
    // engines apart.
    EXPECT_NE(inA.Id(), inB.Id());
    EXPECT_EQ(a.Lookup(inB.Id()), nullptr);
    EXPECT_EQ(b.Lookup(inA.Id()), nullptr);
    EXPECT_EQ(a.Find("Runner"), &inA);
    EXPECT_EQ(b.Find("Runner"), &inB);

    Ref<Object> toA(inA);
    Ref<Object> toB(inB);
    a.Destroy(inA);
    // The destroy takes effect by the end of the frame; a's reference then reads as none, while
    // b's object in the same slot is untouched.
    a.Frame(kStep);
    EXPECT_EQ(toA.Get(), nullptr);
    EXPECT_EQ(toB.Get(), &inB);
    EXPECT_EQ(a.ObjectCount(), 0);
    EXPECT_EQ(b.ObjectCount(), 1);
}

TEST(Engines, AHandleKeptPastItsEngineReadsAsNoneEvenWhenLaterEnginesReuseItsPlace)
{
    auto first = std::make_unique<Engine>();
    Object& o = first->CreateObject("Runner");
    // Copied by value because the object, and its id with it, goes when the engine is reset.
    const ObjectId keptId = o.Id();
    Ref<Object> kept(o);
    Ref<Transform> keptTransform(o.GetTransform());
    ASSERT_EQ(kept.Get(), &o);
    first.reset();
    EXPECT_EQ(kept.Get(), nullptr);
    EXPECT_EQ(keptTransform.Get(), nullptr);

    // Many engines after it, one at a time, each with an object in the
    // same slot and generation as the kept one: none answers for it.
    std::vector<Ref<Object>> earlier;
    // Each engine dies at the end of its round, so round i finds i references to dead engines
    // besides the kept one, and none may resolve to the new object.
    for (int i = 0; i < 200; ++i) {
        Engine later;
        Object& again = later.CreateObject("Runner");
        ASSERT_EQ(again.Id().index, keptId.index);
        ASSERT_EQ(again.Id().generation, keptId.generation);
        EXPECT_EQ(kept.Get(), nullptr) << "engine " << i;
        for (const Ref<Object>& r : earlier) {
            EXPECT_EQ(r.Get(), nullptr) << "engine " << i;
        }
        // Added after the check above, since this reference is valid until the round ends.
        earlier.emplace_back(again);
        EXPECT_EQ(earlier.back().Get(), &again);
    }
}

TEST(Engines, ManyAliveAtOnceKeepTheirOwnObjects)
{
    std::vector<std::unique_ptr<Engine>> engines;
    std::vector<Ref<Object>> objects;
    for (int i = 0; i < 40; ++i) {
        engines.push_back(std::make_unique<Engine>());
        objects.emplace_back(engines.back()->CreateObject("Runner " + std::to_string(i)));
    }
    // Every other one goes; the rest still hold their own.
    for (std::size_t i = 0; i < engines.size(); i += 2) {
        // Resets the pointer but keeps its place in the vector, so engines and objects still match
        // by index.
        engines[i].reset();
    }
    for (std::size_t i = 0; i < engines.size(); ++i) {
        if (i % 2 == 0) {
            EXPECT_EQ(objects[i].Get(), nullptr) << i;
        } else {
            // An assertion that stops the test, because the following lines dereference the
            // reference.
            ASSERT_NE(objects[i].Get(), nullptr) << i;
            EXPECT_EQ(objects[i]->Name(), "Runner " + std::to_string(i));
            EXPECT_EQ(&objects[i]->GetEngine(), engines[i].get());
        }
    }
}

TEST(Engines, EachHasItsOwnLog)
{
    Engine a;
    Engine b;
    LogCapture inA(a);
    LogCapture inB(b);
    Object& parent = b.CreateObject("Parent");
    Object& child = b.CreateObject("Child", &parent);
    // The child has a parent, so the call only warns, and the warning must land in b's log and not
    // in a's.
    b.DontDestroyOnLoad(child); // warns: only roots survive loads
    a.GetLog().Info("only in a");
    EXPECT_EQ(inA.Texts(), std::vector<std::string> {"only in a"});
    EXPECT_EQ(inB.Texts(), std::vector<std::string> {"DontDestroyOnLoad only works for root objects: Child"});
}

TEST(Engines, ACaptureOrASinkMayOutliveItsEngine)
{
    auto engine = std::make_unique<Engine>();
    LogCapture capture(*engine);
    int heard = 0;
    Connection sink = engine->GetLog().AddSink([&heard](const LogLine&) { ++heard; });
    engine->GetLog().Info("before the end");
    // Both the capture and the sink are still attached when the log goes with its engine. The
    // captured text stays readable and the sink reports itself as not connected.
    engine.reset();
    EXPECT_EQ(capture.Texts(), std::vector<std::string> {"before the end"});
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(sink.Connected());
    sink.Disconnect(); // and the capture's own end, at scope exit: nothing to do
}

TEST(Engines, ALogSinkGivenWithTheDevicesHearsTheFirstLine)
{
    MemoryStorage storage;
    storage.present = true;
    // Makes the engine's constructor log a warning while it loads the preferences.
    storage.text = "not json";
    std::vector<std::string> heard;
    Devices devices;
    devices.storage = &storage;
    // Passed in with the devices because a sink added after construction would come too late for
    // that warning.
    devices.log = [&heard](const LogLine& line) { heard.push_back(line.text); };
    Engine engine(devices);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NE(heard[0].find("could not be read"), std::string::npos) << heard[0];
}

TEST(Engines, AudioSourcesAreNumberedFromOneInEachEngine)
{
    // Creates three sources and returns their numbers in order of creation.
    auto numbers = [](Engine& engine) {
        std::vector<std::uint32_t> out;
        for (int i = 0; i < 3; ++i) {
            out.push_back(engine.CreateObject("Source").AddComponent<AudioSource>().SourceId());
        }
        return out;
    };
    const std::vector<std::uint32_t> expected {1, 2, 3};
    {
        // Both engines are alive together, so a counter shared between them would give b 4, 5 and
        // 6.
        Engine a;
        Engine b;
        EXPECT_EQ(numbers(a), expected);
        EXPECT_EQ(numbers(b), expected);
    }
    // Starts at one again after two engines have come and gone, so the numbering does not carry
    // over.
    Engine later;
    EXPECT_EQ(numbers(later), expected);
}

} // namespace
