// Worker — work that may go on beside the caller: in a thread of its own where the system has
// threads (Worker_threads.cpp); where it has none (a browser page without cross-origin
// isolation, Worker_web.cpp), done at once.
#pragma once

#include <functional>
#include <thread>

// Starts the work; the thread returned (not joinable when the work is already done) is joined
// by the caller.
std::thread StartWorker(std::function<void()> work);
