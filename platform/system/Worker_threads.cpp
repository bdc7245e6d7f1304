// Worker where the system has threads: the work in a thread of its own. See Worker.h.
#include "Worker.h"

std::thread StartWorker(std::function<void()> work)
{
    return std::thread(std::move(work));
}
