// GeneratedFile — how every generator of our data ends: each output written whole, named on
// standard output with a few words on what it is, or named on standard error with the reason it
// could not be written (the generator then stops with a failure).
// Depends on Canvas (pictures) and platform/PngFile.
#pragma once

#include <cstdint>
#include <string>

#include "Canvas.h"

// "PATH  ABOUT" (or just the path) on standard output: what a generator wrote.
void SayWritten(const std::string& path, const std::string& about = "");
// "PROGRAM: cannot write PATH[: REASON]" on standard error; always false, for `return`.
bool CannotWrite(const std::string& path, const std::string& reason = "");

// The bytes as the file's whole content.
bool WriteGeneratedFile(const std::string& path, const std::string& bytes, const std::string& about = "");
// An opaque picture as PNG, said with its size.
bool WriteGeneratedPng(const std::string& path, const Image& image);
