#pragma once
// The headless runner: the real game at a fixed step, driven by a script
// or a bot, as fast as the machine allows.
//
// What it cannot do: it draws nothing (no window, no GL), plays no sound (the
// audio device only records and traces what it is asked), vibrates nothing
// and opens no web page (both recorded). Preferences go to the --prefs file,
// else to memory; analytics to analytics.jsonl beside that file.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/headless/input_script.h"
#include "backends/headless/options.h"
#include "backends/headless/trace.h"
#include "platform/engine.h"

namespace Ornel::Backends {

// What the summary line reports.
struct RunStats {
    int levelsWon = 0;
    int levelsLost = 0;
    std::vector<int> bills; // one entry per level played, win or lose
    int currentBills = 0;
};

struct RunContext {
    Platform::Engine& engine;
    Trace& trace;
    RunStats& stats;
    const Options& options;
};

// Plays in place of a finger: runs before every frame.
class Bot {
public:
    virtual ~Bot() = default;
    virtual void BeforeFrame(RunContext& context) = 0;
};

// None for "none"; the bots live with the level code's runner hooks.
std::unique_ptr<Bot> MakeBot(const std::string& name);

// Game-side trace and statistics hooks, attached once after the engine is
// set up and again after every scene load.
void AttachFlowHooks(RunContext& context);
void AttachSceneHooks(RunContext& context, Platform::Scene& scene);
// Applies --crowd to a freshly loaded level scene.
void ApplyCrowd(RunContext& context, Platform::Scene& scene);
// Final indices, coins for the summary.
void SummaryFields(RunContext& context, nlohmann::ordered_json& summary);

// Runs the program; returns the exit status (2 for usage errors).
int RunHeadless(const Options& options);

} // namespace Ornel::Backends
