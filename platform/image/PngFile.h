// PngFile — reading and writing 8-bit RGBA PNG files (libpng), for the capture tool, the
// generators and the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes width x height RGBA pixels, rows top first; with bottomUp the given rows run from
// the bottom (as glReadPixels returns them). False when the file cannot be written, with the
// reason (the system's or libpng's words) in problem when given; no partial file is left.
bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba, bool bottomUp = false,
              std::string* problem = nullptr);

// Reads any PNG as RGBA, rows top first. False when the file is missing or not a PNG.
// Reads a PNG as RGBA rows, top row first; false with the reason (libpng's or the system's words)
// in problem when given.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
             std::string* problem = nullptr);
