// ChildProgramSystem — what each system tells ChildProgram's search of the PATH: how its PATH
// is written and what a program file is there.
#pragma once

#include <string>

extern const char pathListSeparator;
extern const char folderSeparator;
// The PATH's folders, as one text.
std::string PathVariable();
// The file a program's name stands for (on Windows, name.exe when it has no extension).
std::string ProgramFileName(const std::string& name);
// Whether file is a program that can be started (not a folder).
bool IsProgramFile(const std::string& file);
