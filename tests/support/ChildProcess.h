// ChildProcess — a part of a test run in a process of its own, for code that runs once per
// process (the show, a scene from its Init) or must not share the test's GL context.
// On POSIX the test forks. Windows has no fork: there the test program is started again with
// only the running test, which repeats the test's steps up to the same call of RunInChild and
// runs the part there; the calls before it return at once in that second run, as succeeded
// with nothing reported. The test's steps before the call must therefore be the same each time
// they run (they set up the run from constants), and no check may end the test between two
// calls (a second run's earlier calls report nothing): a test checks its runs after the last.
#pragma once

#include <functional>
#include <string>

struct ChildOutcome {
    int exitCode = -1;    // the part's exit code; 0 when it returned
    std::string report;   // what the part wrote with WriteChildReport, in order
    std::string errors;   // the part's standard error, or why it could not run
};

// Runs part in a child process and waits for it. part may end the process itself (_exit).
ChildOutcome RunInChild(const std::function<void()>& part);
// In the child: appends text to the report the test receives (the child ends with exit code 91
// when it cannot); elsewhere it does nothing.
void WriteChildReport(const std::string& text);
