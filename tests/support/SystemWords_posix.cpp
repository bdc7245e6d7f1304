// SystemWords on POSIX: strerror's. See SystemWords.h.
#include "SystemWords.h"

#include <cerrno>
#include <cstring>

std::string NoSuchFileWords()
{
    return std::strerror(ENOENT);
}
