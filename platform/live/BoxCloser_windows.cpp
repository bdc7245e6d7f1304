// BoxCloser on Windows: the box is a dialog of the main thread's; asked to close, its loop
// returns. See BoxCloser.h.
#include "BoxCloser.h"

#include <windows.h>

#include <cwchar>

namespace platform {

BoxCloser::BoxCloser() : before{long(GetCurrentThreadId())} {}

void BoxCloser::CloseBoxes() const
{
    EnumThreadWindows(
        DWORD(before.front()),
        [](HWND window, LPARAM) -> BOOL {
            wchar_t name[16] = {};
            if (GetClassNameW(window, name, 16) && std::wcscmp(name, L"#32770") == 0)
                PostMessageW(window, WM_CLOSE, 0, 0);
            return TRUE;
        },
        0);
}

}  // namespace platform
