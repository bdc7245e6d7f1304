// ChildProgram — what is the same on every system: Windows' quoting (plain text work, tested
// everywhere) and the search of the PATH. See ChildProgram.h.
#include "ChildProgram.h"

#include "ChildProgramSystem.h"

// A run of backslashes is only counted until the next character shows whether it must be doubled.
// For example, a\"b becomes "a\\\"b": one backslash before a quote gives 1*2+1 = 3. An empty
// argument becomes "", so it still counts as an argument.
std::string QuotedArgument(const std::string& argument)
{
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

std::string CommandLine(const std::vector<std::string>& arguments)
{
    std::string line;
    // A blank goes only between arguments; an empty list gives an empty line.
    for (const std::string& argument : arguments) line += (line.empty() ? "" : " ") + QuotedArgument(argument);
    return line;
}

bool FindProgram(const std::string& name, std::string& program, std::string& why)
{
    // A name holding a folder is returned as given, without checking that the file exists.
    if (NamesProgramPath(name)) {
        program = name;
        return true;
    }
    const std::string file = ProgramFileName(name);
    const std::string folders = PathVariable();
    // Folders are tried in PATH order and the first program file wins. Empty entries are skipped,
    // so the current folder is never searched.
    for (size_t start = 0; start < folders.size();) {
        size_t end = folders.find(pathListSeparator, start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        // Past the last separator, start reaches the text's size and the loop ends, so a trailing
        // separator adds no folder.
        start = end + 1;
        if (folder.empty()) continue;
        const std::string candidate =
            folder + (folder.back() == folderSeparator ? "" : std::string(1, folderSeparator)) + file;
        if (IsProgramFile(candidate)) {
            program = candidate;
            return true;
        }
    }
    // why is set only on failure, and program is then left as it was.
    why = "there is no " + file + " on the PATH";
    return false;
}
