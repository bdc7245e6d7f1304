// Environment — sets or removes a variable of the test's environment, seen by the libraries
// (SDL, Mesa) and by the children the test starts, on every system.
#pragma once

// value null: the variable is removed.
void SetEnvironment(const char* name, const char* value);
