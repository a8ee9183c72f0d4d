// The scenery pool: laid end to end at the first frame, then recycled ahead
// of the player in list order, one chunk a frame at most.

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "world/world_generator.h"

using namespace Platform;
using Ornel::World::Chunk;
using Ornel::World::WorldGenerator;

namespace {

constexpr float kStep = 1.f / 60.f;

// Records the generator's point at the moment of each Spawn, which tells whether the point steps
// on before or after the chunk is told.
class CountingChunk : public Chunk {
public:
    int spawns = 0;
    const WorldGenerator* generator = nullptr;
    std::vector<float> pointAtSpawn; // the generator's next point as Spawn saw it
    void Spawn() override
    {
        ++spawns;
        if (generator != nullptr) {
            pointAtSpawn.push_back(generator->SpawnPoint().z);
        }
    }
};

// The scene stays empty until Build is called: player and generator are null before that, so each
// test builds first and picks its own pool size. An index into chunks is also the chunk's place in
// the generator's list.
struct Scenery : ::testing::Test {
    Engine engine;
    Object* player = nullptr;
    WorldGenerator* generator = nullptr;
    std::vector<CountingChunk*> chunks;

    // The designer's defaults: chunks of 10, placed 100 ahead, from (0, -100, 0).
    void Build(int count)
    {
        player = &engine.CreateObject("Player");
        Object& world = engine.CreateObject("World");
        generator = &world.AddComponent<WorldGenerator>();
        generator->player = &player->GetTransform();
        for (int i = 0; i < count; ++i) {
            Object& o = engine.CreateObject("Chunk " + std::to_string(i), &world);
            chunks.push_back(&o.AddComponent<CountingChunk>());
            // Set before any frame runs, so the Spawn of the first lay is recorded too.
            chunks.back()->generator = generator;
            generator->chunks.emplace_back(chunks.back());
        }
    }
    void PlayerAt(float z) { player->GetTransform().SetPosition({0.f, 0.f, z}); }
    float ChunkZ(int i) const { return chunks[i]->GetTransform().Position().z; }
    std::vector<float> Zs() const
    {
        std::vector<float> out;
        for (const auto* c : chunks) {
            out.push_back(c->GetTransform().Position().z);
        }
        return out;
    }
};

TEST_F(Scenery, TheFirstFrameLaysThePoolEndToEndFromTheStartOffset)
{
    Build(12);
    engine.Frame(kStep);
    for (int i = 0; i < 12; ++i) {
        EXPECT_TRUE(Maths::Near(chunks[i]->GetTransform().Position(), {0.f, -100.f, 10.f * i})) << i;
        EXPECT_EQ(chunks[i]->spawns, 1) << i;
    }
    // Twelve chunks of 10 from 0 end at 120. With the player at 0 that is more than 100 ahead, so
    // this frame lays the pool and recycles nothing.
    EXPECT_TRUE(Maths::Near(generator->SpawnPoint(), {0.f, -100.f, 120.f}));
    EXPECT_EQ(generator->ChunkIndex(), 0u);
}

TEST_F(Scenery, AChunkMovesAheadOnlyOnceThePlayerIsStrictlyWithinTheOffset)
{
    Build(12);
    engine.Frame(kStep);
    // The next point is at 120, so the player must pass 20.
    PlayerAt(20.f);
    // 120 - 20 is exactly 100, which does not count as within the offset; at 20.01 the gap is
    // 99.99 and chunk 0 moves.
    engine.Frame(kStep);
    EXPECT_FLOAT_EQ(ChunkZ(0), 0.f);
    PlayerAt(20.01f);
    engine.Frame(kStep);
    EXPECT_FLOAT_EQ(ChunkZ(0), 120.f);
    EXPECT_EQ(chunks[0]->spawns, 2);
    EXPECT_FLOAT_EQ(generator->SpawnPoint().z, 130.f);
    // The point is now 130, still 109.99 ahead of the player, so chunk 1 stays.
    engine.Frame(kStep);
    EXPECT_FLOAT_EQ(ChunkZ(1), 10.f) << "the next point is 10 further on";
}

TEST_F(Scenery, SpawnSeesThePointSteppedOnAtTheFirstLayButItsOwnPointDuringPlay)
{
    Build(3);
    // Three chunks end at 30, within 100 of a player at 0. Standing far back keeps the first frame
    // to laying alone, with one Spawn for each chunk.
    PlayerAt(-1000.f);
    engine.Frame(kStep);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(chunks[i]->pointAtSpawn.size(), 1u) << i;
        EXPECT_FLOAT_EQ(chunks[i]->pointAtSpawn[0], 10.f * (i + 1)) << "laid, then the point steps on";
    }
    PlayerAt(1000.f);
    engine.Frame(kStep);
    ASSERT_EQ(chunks[0]->pointAtSpawn.size(), 2u);
    EXPECT_FLOAT_EQ(ChunkZ(0), 30.f);
    EXPECT_FLOAT_EQ(chunks[0]->pointAtSpawn[1], 30.f) << "placed and spawned before the point steps on";
    EXPECT_FLOAT_EQ(generator->SpawnPoint().z, 40.f);
}

TEST_F(Scenery, ThePoolIsReusedInListOrderAndWrapsAround)
{
    Build(4);
    PlayerAt(-1000.f);
    engine.Frame(kStep);
    // A steady walk: each chunk leaves from the back and goes to the front.
    std::vector<int> order;
    std::vector<float> before = Zs();
    // The point starts at 40, so the first frames place a chunk each until it is 100 ahead; after
    // that one moves about every 20 frames, as the player covers 10.
    for (float z = 0.f; z < 200.f; z += 0.5f) {
        PlayerAt(z);
        engine.Frame(kStep);
        const std::vector<float> after = Zs();
        for (int i = 0; i < 4; ++i) {
            if (after[i] != before[i]) {
                order.push_back(i);
                // The chunk that moved must now be the farthest of the pool, so nothing was laid
                // over another.
                EXPECT_FLOAT_EQ(after[i], *std::max_element(after.begin(), after.end()));
                EXPECT_GT(after[i], z) << "placed ahead of the player";
            }
        }
        before = after;
    }
    // Nine moves are two full rounds of four and one more, enough to show the wrap twice.
    ASSERT_GE(order.size(), 9u);
    for (std::size_t k = 0; k < order.size(); ++k) {
        EXPECT_EQ(order[k], static_cast<int>(k % 4)) << k;
    }
}

TEST_F(Scenery, ALongJumpPlacesOneChunkAFrameUntilThePointCatchesUp)
{
    Build(12);
    engine.Frame(kStep);
    PlayerAt(100.f); // the point must reach 200: eight placings
    std::vector<float> before = Zs();
    int frames = 0;
    for (int f = 0; f < 12; ++f) {
        // Placings happen at 120, 130 and so on to 190. At 200 the gap to the player is exactly
        // 100, so the last four frames move nothing.
        engine.Frame(kStep);
        const std::vector<float> after = Zs();
        int moved = 0;
        for (int i = 0; i < 12; ++i) {
            moved += after[i] != before[i] ? 1 : 0;
        }
        EXPECT_LE(moved, 1) << "frame " << f;
        // With at most one move a frame, this sum is also the number of frames that placed a
        // chunk.
        frames += moved;
        before = after;
    }
    EXPECT_EQ(frames, 8);
    EXPECT_FLOAT_EQ(generator->SpawnPoint().z, 200.f);
}

TEST_F(Scenery, AnEmptyPoolIsWarnedAboutAndLeftAlone)
{
    // The capture is in place before the first frame, so a warning given then is caught.
    LogCapture log(engine);
    Build(0);
    engine.Frame(kStep);
    PlayerAt(500.f);
    engine.Frame(kStep);
    EXPECT_TRUE(log.Contains("WorldGenerator on World has no chunks to lay"));
}

TEST_F(Scenery, APlayerThatIsGoneStopsThePlacing)
{
    Build(3);
    PlayerAt(-1000.f);
    engine.Frame(kStep);
    // The point rests at 30. Were a missing player taken to stand at 0, that would be within 100
    // and chunk 0 would move. The player pointer must not be used from here on.
    engine.Destroy(*player);
    for (int f = 0; f < 5; ++f) {
        engine.Frame(kStep);
    }
    EXPECT_EQ(chunks[0]->spawns, 1) << "laid once, never moved without a player";
}

TEST_F(Scenery, AChunkThatIsGoneLeavesItsStretchEmpty)
{
    Build(3);
    // Switched off before its first frame, the generator has not laid the pool yet when chunk 1
    // goes, so the lay itself meets the gap. After this only chunks 0 and 2 may be read.
    generator->SetEnabled(false);
    engine.Destroy(chunks[1]->GetObject());
    engine.Frame(kStep);
    generator->SetEnabled(true);
    PlayerAt(1000.f);
    engine.Frame(kStep); // lays the pool, then places chunk 0 again
    EXPECT_FLOAT_EQ(ChunkZ(2), 20.f) << "the chunk after the gone one keeps its place";
    EXPECT_FLOAT_EQ(ChunkZ(0), 30.f);
    for (int f = 0; f < 5; ++f) {
        engine.Frame(kStep);
    }
    // Placings 0, 1 (gone), 2, 0, 1 (gone), 2: the gone one's stretch stays empty.
    EXPECT_EQ(chunks[0]->spawns, 3);
    EXPECT_EQ(chunks[2]->spawns, 3);
    // Six placings of 10 from 30 make 90: the gone chunk still uses up its turn and steps the
    // point on.
    EXPECT_FLOAT_EQ(generator->SpawnPoint().z, 90.f);
}

} // namespace
