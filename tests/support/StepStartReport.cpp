// StepStartReport — step-start states through a report, and the state a test expects.
#include "StepStartReport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

// Writes a step-start state as report fields, reads it back, and builds the state a test expects.
// StepStartFields prints every value, then clockTicks and timerDue, with %a, so strtod in
// ReadStepStartFields gets each double back exactly and in the same order. Expecting starts from
// the state found and overwrites only those numbers an item names that lie outside its tolerance,
// so comparing it with the state found shows only the real differences.
std::string StepStartFields(const StepStartState& state)
{
    std::string fields;
    char number[40];
    for (double v : state.values) {
        std::snprintf(number, sizeof number, " %a", v);
        fields += number;
    }
    for (double v : {state.clockTicks, state.timerDue}) {
        std::snprintf(number, sizeof number, " %a", v);
        fields += number;
    }
    return fields;
}

StepStartState ReadStepStartFields(std::istream& fields)
{
    std::string rest;
    std::getline(fields, rest);
    const char* p = rest.c_str();
    char* end = nullptr;
    StepStartState state{};
    for (double& v : state.values) {
        v = std::strtod(p, &end);
        p = end;
    }
    state.clockTicks = std::strtod(p, &end);
    // Parsing goes on from where clockTicks ended.
    state.timerDue = std::strtod(end, &end);
    return state;
}

StepStartState Expecting(const StepStartState& found, const std::vector<ExpectedItem>& items)
{
    StepStartState expected = found;
    for (const ExpectedItem& item : items) {
        const StepStartItemPlace place = FindStepStartItem(item.name);
        const int count = int(item.values.size());
        if (place.count == 0 || item.first < 0 || item.first + count > place.count) {
            ADD_FAILURE() << "no numbers " << item.first << " to " << item.first + count - 1 << " of a step-start item '"
                          << item.name << "'";
            continue;
        }
        for (int i = 0; i < count; ++i) {
            double& v = expected.values[place.at + item.first + i];
            // Written as !(… <= …) so that a NaN found value is also replaced by the expected one.
            if (!(std::fabs(v - item.values[i]) <= item.tolerance)) v = item.values[i];
        }
    }
    return expected;
}

std::vector<double> IdentityMatrix()
{
    std::vector<double> m(16, 0.0);
    // Steps of 5 hit 0, 5, 10 and 15, the diagonal of a 4 by 4 matrix.
    for (int i = 0; i < 16; i += 5) m[i] = 1.0;
    return m;
}
