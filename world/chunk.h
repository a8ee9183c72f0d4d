#pragma once
// A piece of scenery of the endless track, moved ahead of the player by the
// world generator instead of being created anew.

#include "platform/object.h"

namespace Ornel::World {

class Chunk : public Platform::Component {
public:
    // Called every time the generator places the chunk.
    virtual void Spawn() = 0;
};

// The chunk the levels use: placing it is all it needs.
class WorldChunk : public Chunk {
public:
    void Spawn() override { }
};

} // namespace Ornel::World
