/*
 * Swaps an intact pane for a spawned shattered copy and back again, and turns a racing character's
 * contact with a breakable pane into a death followed by that swap.
 */
#include "level/glass.h"

namespace Ornel::World {

void Glass::Break(bool value)
{
    if (value) {
        Platform::Transform& t = GetTransform();
        if (!brokenGlass) {
            GetLog().Warning(
                "Glass " + GetObject().Name() + " has no brokenGlass template; the pane just goes");
        }
        // The copy is remembered because Break(false) has to destroy it before showing the intact
        // pane again.
        _brokenGlassInstance = brokenGlass.Instantiate(GetEngine(), t.Position(), t.Rotation(), &GetObject());
        if (Platform::Object* pane = normalGlass.Get()) {
            pane->SetActive(false);
        }
        return;
    }
    GetEngine().Destroy(_brokenGlassInstance.Get());
    if (Platform::Object* pane = normalGlass.Get()) {
        pane->SetActive(true);
    }
}

void Glass::OnTriggerEnter(Platform::Collider& other)
{
    if (!_breakable || !other.CompareTag("Character")) {
        return;
    }
    // The collider may sit on a child of the character's object, so the search goes up through the
    // parents.
    auto* character = other.GetObject().GetComponentInParent<Core::Character>();
    if (character == nullptr || !character->IsAlive() || character->HasReachedGoal()) {
        // A runner out of the race (dead or finished) must not die again:
        // that would count a second death and its bills.
        return;
    }
    character->Die(false);
    Break(true);
}

void GlassArea::OnEnable()
{
    for (const auto& glass : glasses) {
        if (Glass* g = glass.Get()) {
            g->Randomize();
        }
    }
}

} // namespace Ornel::World
