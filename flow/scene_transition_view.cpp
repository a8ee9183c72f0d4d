/*
 * Derives the overlay's opacity anew each frame from the animator's state and the time spent in
 * it, so no fade progress is stored here.
 */
#include "flow/scene_transition_view.h"

#include <algorithm>

#include "platform/animator.h"
#include "platform/ui.h"

namespace Framewright::Core {

void SceneTransitionView::Awake()
{
    _animator = GetComponent<Platform::Animator>();
    _group = GetComponent<Platform::AlphaGroup>();
    Update();
}

void SceneTransitionView::Update()
{
    Platform::AlphaGroup* group = _group.Get();
    Platform::Animator* animator = _animator.Get();
    if (group == nullptr || animator == nullptr) {
        return;
    }
    float alpha = 0.f;
    if (animator->IsInState(coverState)) {
        // At 0.35 seconds, 0.07 into the cover gives alpha 0.2, and 0.07 into the uncover gives
        // 0.8. A length of zero skips the division and jumps to the end value.
        alpha = coverSeconds > 0.f ? std::min(1.f, animator->StateTime() / coverSeconds) : 1.f;
    } else if (animator->IsInState(uncoverState)) {
        alpha = uncoverSeconds > 0.f ? std::max(0.f, 1.f - animator->StateTime() / uncoverSeconds) : 0.f;
    }
    group->alpha = alpha;
    group->blocksRaycasts = alpha > 0.f;
}

} // namespace Framewright::Core
