// ChildProgram in a browser page: a page starts no programs. Every start fails with that reason
// (the capture page's video writer says so before it would get here); the rest answers as for a
// program never started. See ChildProgram.h.
#include "ChildProgram.h"

#include "ChildProgramSystem.h"

const char pathListSeparator = ':';
const char folderSeparator = '/';

std::string PathVariable()
{
    return std::string();
}

std::string ProgramFileName(const std::string& name)
{
    return name;
}

bool IsProgramFile(const std::string&)
{
    return false;
}

bool NamesProgramPath(const std::string& name)
{
    return name.find('/') != std::string::npos;
}

bool StartChild(const ChildStart&, ChildProgram& child, std::string& why)
{
    child.id = -1;
    why = "a browser page cannot start programs";
    return false;
}

int WaitChild(ChildProgram& child, double*)
{
    child.id = -1;
    return -1;
}

std::string DescribeChildStatus(int status)
{
    return status == -1 ? "ended unseen" : "ended with exit code " + std::to_string(status);
}

bool ChildFailed(int status)
{
    return status != 0;
}

int ChildExitCode(int status)
{
    return status;
}

bool MakeChildPipe(int[2])
{
    return false;
}
