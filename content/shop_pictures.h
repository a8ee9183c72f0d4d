#pragma once
// Makes the shop's pictures from the game's own models when the shop screen
// is built, each under its item's picture name: a skin is the runner's
// figure in the skin's colour, a weapon its own mesh, leant to show its
// shape. The renderer draws each once into its picture atlas.

#include "platform/engine.h"

namespace Ornel::Content {

class ShopPictures final : public Platform::Component {
public:
    // Designer data
    float weaponLean = 35.f; // degrees a weapon is turned about the view, so a long one reads

    // First frame: the shops are the game manager's by then.
    void Start() override;
};

} // namespace Ornel::Content
