/*
 * Builds the ordered list of resolved parameter values for a new instance, then sends it.
 * PlanParameterValues puts an automatic cascade assignment ahead of the user's and resolves every
 * entry through ResolveAssignment before anything is sent. SendParameterValues then hands each
 * value to the instance in that order and stops at the first refusal.
 */
#include "tools/render/ParameterPlan.h"

#include "tools/host/PluginLibrary.h"
#include "tools/render/CascadeLocation.h"

namespace render {
namespace {

bool SetsParameter(const ParameterTable& table, const ParameterAssignment& assignment, const ParameterInfo& wanted)
{
    // The comparison is by index, so "mode" and "Mode" both count as setting the same parameter.
    const ParameterInfo* named = FindParameter(table, assignment.name);
    return named != nullptr && named->index == wanted.index;
}

bool UserSetsParameter(const ParameterTable& table, const std::vector<ParameterAssignment>& assignments,
                       const ParameterInfo& wanted)
{
    for (const ParameterAssignment& assignment : assignments) {
        if (SetsParameter(table, assignment, wanted))
            return true;
    }
    return false;
}

}  // namespace

ParameterPlan PlanParameterValues(const ParameterTable& table, const std::vector<ParameterAssignment>& assignments,
                                  const std::string& cascadeFile)
{
    std::vector<ParameterAssignment> all;
    const ParameterInfo* cascade = FindParameter(table, kCascadeParameterName);
    // A user --set that names the cascade parameter in any case suppresses the automatic one, so
    // only the user's path is sent.
    if (cascade != nullptr && !cascadeFile.empty() && !UserSetsParameter(table, assignments, *cascade))
        all.push_back({cascade->name, cascadeFile});
    all.insert(all.end(), assignments.begin(), assignments.end());

    ParameterPlan plan;
    for (const ParameterAssignment& assignment : all) {
        Resolution resolution = ResolveAssignment(table, assignment);
        if (!resolution.value) {
            // Values already resolved are dropped, so a failed plan carries only the error.
            plan.values.clear();
            plan.error = resolution.error;
            return plan;
        }
        // The check is by index, so it holds for the automatic assignment and for a user's own.
        plan.setsCascade = plan.setsCascade || (cascade != nullptr && resolution.value->index == cascade->index);
        plan.values.push_back(*resolution.value);
    }
    return plan;
}

bool SendParameterValues(const host::Instance& instance, const std::vector<ResolvedValue>& values,
                         std::string& error)
{
    for (const ResolvedValue& value : values) {
        const host::FFResult result = value.isText ? instance.SetText(value.index, value.text.c_str())
                                                   : instance.SetFloat(value.index, value.number);
        if (result != host::FF_SUCCESS) {
            error = "the plug-in refused \"" + value.name + "\" = " +
                    (value.isText ? "\"" + value.text + "\"" : std::to_string(value.number));
            return false;
        }
    }
    return true;
}

}  // namespace render
