// SystemWords — the system's words for a missing file. See SystemWords.h.
#include "SystemWords.h"

#ifdef _WIN32
#include "Utf16Text_windows.h"
#else
#include <cerrno>
#include <cstring>
#endif

std::string NoSuchFileWords()
{
#ifdef _WIN32
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, ERROR_FILE_NOT_FOUND, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string words = text ? platform::Utf8Text(text) : std::string();
    if (text) LocalFree(text);
    // A message, not a sentence of its own: without the full stop and the line end.
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == '.')) words.pop_back();
    return words;
#else
    return std::strerror(ENOENT);
#endif
}
