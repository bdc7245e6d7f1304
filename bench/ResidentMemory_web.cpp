// ResidentMemory in a browser: the program's WebAssembly memory, which grows and never shrinks,
// so now and its peak are the same. The browser's own processes (the page's, the GPU's) are not
// in it. See ResidentMemory.h.
#include "ResidentMemory.h"

#include <emscripten/heap.h>

long ResidentKiB(bool)
{
    return long(emscripten_get_heap_size() / 1024);
}
