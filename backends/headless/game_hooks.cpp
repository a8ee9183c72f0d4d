// Flow-side trace records and summary fields.

#include "backends/headless/runner.h"

namespace Ornel::Backends {

void AttachFlowHooks(RunContext& context)
{
    (void)context;
}

void AttachSceneHooks(RunContext& context, Platform::Scene& scene)
{
    (void)context;
    (void)scene;
}

void ApplyCrowd(RunContext& context, Platform::Scene& scene)
{
    (void)context;
    (void)scene;
}

void SummaryFields(RunContext& context, nlohmann::ordered_json& summary)
{
    (void)context;
    (void)summary;
}

std::unique_ptr<Bot> MakeBot(const std::string& name)
{
    (void)name;
    return nullptr;
}

} // namespace Ornel::Backends
