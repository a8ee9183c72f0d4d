#pragma once
// Glass panes: while breakable, a pane shatters when a contestant or the
// watcher enters it, killing it without a shot. Nothing in the game makes a
// pane breakable; a pane subclass can. The player's runner is tagged
// "Player" and so is never killed by glass.

#include <vector>

#include "level/character.h"
#include "platform/physics.h"
#include "platform/template.h"

namespace Ornel::World {

class Glass : public Platform::Component {
public:
    // Designer data
    Platform::Ref<Platform::Object> normalGlass; // the intact pane
    Platform::Template brokenGlass; // the shattered pane, copied when it breaks

    bool Breakable() const { return _breakable; }
    // The last shattered copy this pane made, or none.
    Platform::Object* BrokenGlassInstance() const { return _brokenGlassInstance.Get(); }

    // Shatters (true) or restores (false) the pane.
    void Break(bool value);
    // Has no effect.
    void Randomize() { }

    // A contestant or the watcher still racing that enters a breakable pane
    // dies unshot and the pane breaks; one already dead or finished is skipped.
    void OnTriggerEnter(Platform::Collider& other) override;

protected:
    void SetBreakable(bool value) { _breakable = value; }

private:
    Platform::Ref<Platform::Object> _brokenGlassInstance;
    bool _breakable = false;
};

class GlassArea : public Platform::Component {
public:
    // Designer data
    std::vector<Platform::Ref<Glass>> glasses; // a group of panes

    // Randomizes every pane, in order.
    void OnEnable() override;
};

} // namespace Ornel::World
