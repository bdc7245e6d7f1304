// ChildProgram — starting another program with arguments (no shell: every argument reaches it as
// it is), its standard streams from our descriptors, waiting for it and its exit status; finding
// a program on the PATH. On Windows the arguments travel as one command line, quoted so that the
// C runtime splits them again as they were (QuotedArgument, plain text work, the same on every
// system).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A started program: its process id on POSIX, its process handle on Windows.
struct ChildProgram {
    intptr_t id = -1;
};

struct ChildStart {
    std::string program;                 // a path (see FindProgram)
    std::vector<std::string> arguments;  // after the program's own name
    // The child's standard input, output and error: our descriptors, -1 for the null device.
    int input = -1;
    int output = -1;
    int errors = -1;
    // A process group of its own: a Ctrl+C at the terminal or console reaches only us, and we
    // decide how the child ends.
    bool ownGroup = false;
};

// Starts the program; only the three descriptors are handed to it, and the stop requests we
// catch or ignore are back at their defaults there. False with the reason in words a user can
// act on ("there is no such file", "it is a folder", ...).
bool StartChild(const ChildStart& start, ChildProgram& child, std::string& why);
// Waits for the child to end and returns its status (see below), -1 when it cannot be had; its
// processor time is added to cpuSeconds when given.
int WaitChild(ChildProgram& child, double* cpuSeconds = nullptr);
// The status in words: "ended with exit code 3", "was killed by SIGKILL (Killed)".
std::string DescribeChildStatus(int status);
// False only for a child that ended with exit code 0.
bool ChildFailed(int status);
// Its exit code, or 128 + the signal that killed it; -1 when it ended unseen.
int ChildExitCode(int status);

// Two connected descriptors, [0] to read and [1] to write, that no child inherits unless handed
// to it; false when they cannot be had.
bool MakeChildPipe(int fds[2]);

// Whether the name holds a folder (or on Windows a drive), so that it is taken as a path rather
// than looked up on the PATH.
bool NamesProgramPath(const std::string& name);
// The program to start: a path as given, or a name found in a folder of the PATH (never the
// current folder, which an empty entry would stand for; on Windows a name without an extension
// gets .exe); false with the reason.
bool FindProgram(const std::string& name, std::string& program, std::string& why);

// One argument on a Windows command line, as the C runtime and CommandLineToArgvW split it
// again: in quotes, a quote escaped with a backslash, and the backslashes before a quote (or
// before the closing one) doubled; other backslashes stay as they are.
std::string QuotedArgument(const std::string& argument);
// The whole command line: the quoted arguments, separated by blanks.
std::string CommandLine(const std::vector<std::string>& arguments);
