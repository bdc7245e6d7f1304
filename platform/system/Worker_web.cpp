// Worker in a browser page: a page without cross-origin isolation has no threads, so the work is
// done at once. See Worker.h.
#include "Worker.h"

std::thread StartWorker(std::function<void()> work)
{
    work();
    return std::thread();
}
