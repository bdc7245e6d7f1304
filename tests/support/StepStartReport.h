// StepStartReport — the GL and demo state a scene hands on, carried from the show's child to the
// test as report fields (StepStart's items, exactly) and checked item by item: a test names the
// items it expects and takes the rest as found, so FirstStepStartDifference names the first item
// that is wrong, with both values.
// Depends on engine/StepStart.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "StepStart.h"

// The state as report fields: " v0 v1 ... clockTicks timerDue", each number exactly (in hex).
std::string StepStartFields(const StepStartState& state);
// Reads them back from the rest of a report line.
StepStartState ReadStepStartFields(std::istream& fields);

// Numbers a test expects of one item, from its number `first` on; a number found within
// tolerance of the expected one counts as expected.
struct ExpectedItem {
    std::string name;
    std::vector<double> values;
    int first = 0;
    double tolerance = 0.0;
};
// The state found, with the expected numbers put in (a name no item has fails the test).
StepStartState Expecting(const StepStartState& found, const std::vector<ExpectedItem>& items);

// The 4 by 4 identity, as "texture unit N"'s matrix holds it (its numbers 6 to 21).
constexpr int unitMatrixFirst = 6;
std::vector<double> IdentityMatrix();
