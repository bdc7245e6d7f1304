// SystemWords on Windows: the words the platform layer gives for the error. See SystemWords.h.
#include "SystemWords.h"

#include "Utf16Text_windows.h"

std::string NoSuchFileWords()
{
    return SystemErrorText(ERROR_FILE_NOT_FOUND);
}
