// The values the tool sends to a new instance, in order.
//
// Guarantees: every --set is resolved before anything is sent, so one bad
// name or value stops the run before a frame is drawn; the first error wins.
// When no --set names the cascade parameter and a cascade file is known, the
// plan sets that parameter first, so later values still see it loaded.
// Left to the caller: sending the values and checking the plug-in's answers.
#pragma once

#include <string>
#include <vector>

#include "tools/render/ParameterTable.h"

namespace host {
class Instance;
}

namespace render {

struct ParameterPlan {
    std::vector<ResolvedValue> values;
    std::string error;
    bool setsCascade = false;  // some value goes to the cascade parameter
};

ParameterPlan PlanParameterValues(const ParameterTable& table, const std::vector<ParameterAssignment>& assignments,
                                  const std::string& cascadeFile);

// Sends the values in order; false, naming the value, at the first one the
// plug-in refuses.
bool SendParameterValues(const host::Instance& instance, const std::vector<ResolvedValue>& values,
                         std::string& error);

}  // namespace render
