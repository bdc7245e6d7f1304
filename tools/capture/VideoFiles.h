// VideoFiles — the files a video is made in: unique temporaries beside the destination (named
// .NAME.KIND.PID.XXXXXX, so that those of a capture that was killed can be told and removed), the
// encoder's message log, and putting the finished file in place. The system's calls differ; the
// names and what they promise do not.
#pragma once

#include <string>

// The kinds of temporary made beside the destination.
extern const char* const temporaryKinds[3];

// The process id in the name of one of our temporaries for path's base name; 0 for any other
// name.
long OwnerOfTemporary(const std::string& name, const std::string& base);

// A new empty file beside path, named after it and this process, unique; empty string with a
// message on failure.
std::string MakeTemporary(const std::string& path, const char* what, std::string& error);
// Removes the file named, if any, and forgets its name.
void RemoveIfSet(std::string& name);
// Temporaries that a capture to the same destination left when it was killed: ours by their
// name, and by the process named in them being gone. Anything else stays.
void RemoveLeftTemporaries(const std::string& path);
// The encoder's messages: a file that goes when closed, read back when it fails; -1 when none.
int OpenLog();
std::string ReadLog(int fd);
void EmptyLog(int fd);
// Opens an existing file to write it from the start; -1 when it cannot.
int OpenToWrite(const std::string& name);
// The finished file takes the destination's name (replacing what was there).
bool PutInPlace(const std::string& from, const std::string& to);
bool HasBytes(const std::string& name);
// Gives the file the free name `to` (never overwriting), else leaves it where it is; returns
// where it is.
std::string KeepUnder(const std::string& from, const std::string& to);
