// Report — the one way the programs write a line of their own to standard error: prefixed with
// the running program's name ("tarnis", "tarnis-capture"), one line, written in one piece.
#pragma once

// Set once by each program's main; "tarnis" until then.
void SetProgramName(const char* name);
const char* ProgramName();

// Writes "<program>: <text>\n" to standard error.
void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));
