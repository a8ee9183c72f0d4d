// Watching a level again: seeking lands where playing through lands, the
// controls answer a finger, and the game waiting behind gets everything of
// its own back.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "backends/common/session.h"
#include "backends/headless/replay_source.h"
#include "backends/replay/viewer.h"
#include "content/replay_controls.h"
#include "flow/game_manager.h"
#include "level/level_manager.h"
#include "level/player_controller.h"
#include "platform/ui.h"
#include "support/run_ornel.h"

using namespace Ornel::Backends;
using Replay::ReplayViewer;

namespace {

// Sixty frames a second; with it, one call to Frame at normal speed moves the replay on by one
// recorded frame.
constexpr float kStep = 1.f / 60.f;

// A level the careful bot played, as a shared record.
const Replay::Record& Played()
{
    // The static is filled on the first call, so the program runs once and the tests share one
    // unchanging record. It is held in memory and does not need the temporary directory any more.
    // A failure in here is reported in whichever test called first.
    static const Replay::Record record = [] {
        Testing::TempDir dir("viewer");
        const auto r
            = Testing::RunOrnel("--headless --bot careful --levels 2 --seed 6 --share " + (dir / "l.txt"));
        EXPECT_EQ(r.status, 0) << r.out;
        Replay::Record loaded;
        std::string message;
        EXPECT_EQ(LoadReplay(dir / "l.txt", loaded, message), Replay::DecodeResult::Ok) << message;
        return loaded;
    }();
    return record;
}

// What the replay shows and holds at this moment: every mesh's pose, every
// particle, the screen's texts, the bills and the runner.
std::uint64_t Fingerprint(ReplayViewer& viewer)
{
    // A 64-bit FNV-1a hash. Each byte is xored in before the multiplication, so the order of the
    // parts counts as well as their values.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    auto mix = [&hash](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash = (hash ^ bytes[i]) * 0x100000001b3ULL;
        }
    };
    const Platform::FrameDescription& frame = viewer.LastFrame();
    for (const auto& mesh : frame.meshes) {
        // The raw bytes are hashed, without any tolerance: two moments match only if the floats
        // agree to the last bit, which is what an exact replay has to deliver.
        mix(&mesh.pose, sizeof mesh.pose);
    }
    for (const auto& p : frame.particles) {
        mix(&p.position, sizeof p.position);
    }
    for (const auto& item : frame.ui.items) {
        // The text named Time is left out, so a difference in it alone does not count as landing
        // elsewhere.
        if (item.text != nullptr && item.text->GetObject().Name() != "Time") {
            mix(item.text->text.data(), item.text->text.size());
        }
    }
    // The -1 keeps a missing level apart from a level with no bills left.
    const int bills = Ornel::Core::LevelManager::Instance != nullptr
        ? Ornel::Core::LevelManager::Instance->BillsCount()
        : -1;
    mix(&bills, sizeof bills);
    if (auto* player = Ornel::Core::PlayerController::Instance) {
        const Platform::Vec3 at = player->GetTransform().Position();
        mix(&at, sizeof at);
    }
    return hash;
}

// The point is in the coordinates the replay is laid out in, not those of the display. A name that
// is not found fails the test but still returns a point, (0, 0), so nothing is read through null.
Platform::Vec2 CentreOf(ReplayViewer& viewer, const char* name)
{
    Platform::Object* object = Platform::Ui::FindByName(viewer.GetEngine(), name);
    EXPECT_NE(object, nullptr) << name;
    return object != nullptr ? Platform::Ui::Centre(*object->GetComponent<Platform::RectTransform>())
                             : Platform::Vec2 {0.f};
}

// Press and release go into the same frame, and that frame lasts no time, so a tap does not itself
// move the replay on.
void Tap(ReplayViewer& viewer, Platform::Vec2 at)
{
    viewer.Pointer().PushPointer(Platform::PointerAction::Kind::Down, at);
    viewer.Pointer().PushPointer(Platform::PointerAction::Kind::Up, at);
    viewer.Frame(0.f);
}

TEST(ReplayViewer, SeekingLandsOnTheFramePlayingThroughReaches)
{
    const Replay::Record& record = Played();
    Platform::RecordingRenderer renderer;
    // Far enough from both ends to be sought from either side: of 900 frames it would be 600.
    const int target = record.Frames() * 2 / 3;
    std::uint64_t played = 0;
    {
        ReplayViewer viewer(record, ReplayViewer::Origin::Watch, renderer);
        std::string problem;
        ASSERT_TRUE(viewer.Open(problem)) << problem;
        // Relies on the viewer playing from the start at normal speed, one frame per call. The
        // assertion after the loop would catch a step that jumped past the target.
        while (viewer.Position() < target) {
            viewer.Frame(kStep);
        }
        ASSERT_EQ(viewer.Position(), target);
        // Taken while the viewer is alive, as the fingerprint also reads the level and player
        // through their static instances. This viewer is then gone before the next one opens.
        played = Fingerprint(viewer);
    }
    struct Case {
        const char* name;
        int first; // a frame sought before the target, -1 for none
    };
    // The four cases differ only in where the seek begins. Going backwards is the harder
    // direction, since the game has to be brought to an earlier state, and the result must match
    // the same fingerprint.
    for (const Case c : {Case {"forward from the start", -1}, Case {"back from the end", record.Frames()},
             Case {"back from just past it", target + 1},
             Case {"forward from a little before", target - 30}}) {
        ReplayViewer viewer(record, ReplayViewer::Origin::Watch, renderer);
        std::string problem;
        ASSERT_TRUE(viewer.Open(problem)) << problem;
        // Paused, so that only the seeks move the position.
        viewer.SetPlaying(false);
        if (c.first >= 0) {
            viewer.Seek(c.first);
            // The first seek gets a frame of its own. The second one then really starts from there
            // instead of simply replacing it.
            viewer.Frame(0.f);
        }
        viewer.Seek(target);
        viewer.Frame(0.f);
        EXPECT_EQ(viewer.Position(), target) << c.name;
        EXPECT_EQ(Fingerprint(viewer), played) << c.name;
    }
}

TEST(ReplayViewer, TheControlsAnswerAFinger)
{
    const Replay::Record& record = Played();
    Platform::RecordingRenderer renderer;
    ReplayViewer viewer(record, ReplayViewer::Origin::Watch, renderer);
    std::string problem;
    ASSERT_TRUE(viewer.Open(problem)) << problem;
    // The display has the size of the record, so points from CentreOf can be tapped without
    // conversion.
    viewer.SetDisplay(record.width, record.height);
    namespace N = Ornel::Content::ReplayNames;

    viewer.Frame(kStep);
    EXPECT_EQ(viewer.Position(), 1) << "it plays from the level's start at the recorded pace";
    Tap(viewer, CentreOf(viewer, N::PlayButton));
    EXPECT_FALSE(viewer.Playing());
    viewer.Frame(kStep);
    EXPECT_EQ(viewer.Position(), 1) << "paused";
    Tap(viewer, CentreOf(viewer, N::PlayButton));
    EXPECT_TRUE(viewer.Playing());

    // Each tap moves on to the next speed, and the third returns to normal, which the steps below
    // expect.
    for (const int speed : {2, 4, 1}) {
        Tap(viewer, CentreOf(viewer, N::SpeedButton));
        EXPECT_EQ(viewer.Speed(), speed);
        const int before = viewer.Position();
        viewer.Frame(kStep);
        EXPECT_EQ(viewer.Position() - before, speed)
            << "a displayed frame plays " << speed << " at " << speed << "x";
    }

    // A finger along the scrubber seeks as it goes; the far end is the end.
    const Platform::Object* strip = Platform::Ui::FindByName(viewer.GetEngine(), N::Scrubber);
    ASSERT_NE(strip, nullptr);
    const Platform::Rect track = strip->GetComponentInChildren<Platform::RectTransform>()->ScreenRect();
    const Platform::Vec2 middle = CentreOf(viewer, N::Scrubber);
    viewer.Pointer().PushPointer(Platform::PointerAction::Kind::Down, {track.x, middle.y});
    viewer.Frame(kStep);
    // The press at the left edge seeks to the start, but the same call also carries a step of
    // time, so one frame may already have been played.
    EXPECT_LE(viewer.Position(), 1);
    viewer.Pointer().PushPointer(
        Platform::PointerAction::Kind::Move, {track.x + track.width * 0.5f, middle.y});
    viewer.Frame(kStep);
    // The position falls on whole frames and time may pass in the same call, hence the allowance
    // of two frames, about 0.033 s.
    EXPECT_NEAR(viewer.Seconds(), viewer.TotalSeconds() * 0.5f, 2.f * kStep);
    // The release is 200 past the right edge, so the position has to be limited to the last frame.
    viewer.Pointer().PushPointer(
        Platform::PointerAction::Kind::Up, {track.x + track.width + 200.f, middle.y});
    viewer.Frame(kStep);
    EXPECT_EQ(viewer.Position(), viewer.Frames());
    EXPECT_FALSE(viewer.Playing()) << "it stops at the end";
    Tap(viewer, CentreOf(viewer, N::PlayButton));
    EXPECT_TRUE(viewer.Playing());
    EXPECT_EQ(viewer.Position(), 0) << "play at the end starts it again";

    EXPECT_EQ(viewer.TakeRequest(), ReplayViewer::Request::None);
    Tap(viewer, CentreOf(viewer, N::CloseButton));
    EXPECT_EQ(viewer.TakeRequest(), ReplayViewer::Request::Close);
    // Taking a request clears it, so the caller acts on one tap only once.
    EXPECT_EQ(viewer.TakeRequest(), ReplayViewer::Request::None);
}

TEST(ReplayViewer, ASharedReplayOffersTheGameAtItsEndAndMapsAScaledDisplay)
{
    const Replay::Record& record = Played();
    Platform::RecordingRenderer renderer;
    ReplayViewer viewer(record, ReplayViewer::Origin::Shared, renderer);
    std::string problem;
    ASSERT_TRUE(viewer.Open(problem)) << problem;
    // A landscape window half the record's height: the replay shows scaled and centred.
    viewer.SetDisplay(record.height, record.width / 2);
    // For a record of 1080 by 1920 the display is 1920 by 540. The height decides the scale, 540 /
    // 1920 = 0.28125; the picture is 303.75 wide and starts at x = 808.125, with an empty band on
    // either side.
    const Platform::Rect box = viewer.Letterbox();
    EXPECT_FLOAT_EQ(box.height, static_cast<float>(record.width / 2));
    EXPECT_GT(box.x, 0.f);
    const float scale = box.height / static_cast<float>(record.height);
    // Turns a point of the replay into one of the display. With the numbers above, the centre
    // (540, 960) lands on (960, 270), the middle of the window.
    auto onDisplay = [&](Platform::Vec2 p) {
        return Platform::Vec2 {box.x + p.x * scale, box.y + p.y * scale};
    };

    Platform::Object* offer = Platform::Ui::FindByName(viewer.GetEngine(), "Offer");
    EXPECT_EQ(offer, nullptr) << "the offer waits for the end";
    viewer.Seek(viewer.Frames());
    viewer.Frame(0.f);
    // An assertion, so that the tap below does not go to the corner point CentreOf returns for a
    // missing button.
    ASSERT_NE(
        Platform::Ui::FindByName(viewer.GetEngine(), Ornel::Content::ReplayNames::PlayGameButton), nullptr);
    Tap(viewer, onDisplay(CentreOf(viewer, Ornel::Content::ReplayNames::PlayGameButton)));
    EXPECT_EQ(viewer.TakeRequest(), ReplayViewer::Request::PlayGame);
    // The same button gives Close when the origin is Watch, as the test before this one shows.
    // Here there is no game waiting to go back to, so it asks for one.
    Tap(viewer, onDisplay(CentreOf(viewer, Ornel::Content::ReplayNames::CloseButton)));
    EXPECT_EQ(viewer.TakeRequest(), ReplayViewer::Request::PlayGame)
        << "closing someone's replay leads to the game";
}

TEST(ReplayViewer, TheWaitingGameGetsItsInstancesAndItsStoreBack)
{
    const Replay::Record& record = Played();
    Platform::MemoryStorage* stored = nullptr;
    SessionParts parts;
    auto storage = std::make_unique<Platform::MemoryStorage>();
    // Ownership moves on to the session, so this plain pointer is kept to look at the store later.
    // It is good for as long as the session lives.
    stored = storage.get();
    parts.storage = std::move(storage);
    Session game(std::move(parts), 9);
    game.Open();
    // Two seconds of play, so that the replay interrupts a game already under way.
    for (int f = 0; f < 120; ++f) {
        game.Frame(kStep);
    }
    auto* manager = Framewright::Core::GameManager::Instance;
    auto* level = Ornel::Core::LevelManager::Instance;
    // If these were null, the comparisons at the end would hold without showing anything.
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(level, nullptr);
    // Text and number of writes are both kept: a write that stores the same text again would show
    // only in the count.
    const std::string before = stored->text;
    const int writes = stored->writes;
    {
        Platform::RecordingRenderer renderer;
        ReplayViewer viewer(record, ReplayViewer::Origin::Watch, renderer);
        std::string problem;
        ASSERT_TRUE(viewer.Open(problem)) << problem;
        EXPECT_NE(Framewright::Core::GameManager::Instance, manager) << "the replay has a game of its own";
        // Going to the end runs the whole level, including whatever the replayed game stores when
        // it finishes.
        viewer.Seek(viewer.Frames());
        viewer.Frame(kStep);
    }
    // Checked only after the block has destroyed the viewer, which is when the waiting game must
    // have its instances back.
    EXPECT_EQ(Framewright::Core::GameManager::Instance, manager);
    EXPECT_EQ(Ornel::Core::LevelManager::Instance, level);
    EXPECT_EQ(stored->text, before);
    EXPECT_EQ(stored->writes, writes) << "the replay never wrote the game's store";
    game.Frame(kStep); // and the game plays on
    EXPECT_EQ(Framewright::Core::GameManager::Instance, manager);
}

} // namespace
