// FifoReleaser — makes a FIFO for a test of code that must never wait on one. Should the code
// still block opening it after the grace time, a writer opens and closes the FIFO, so the call
// returns and the test fails on its time instead of hanging.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class FifoReleaser {
public:
    FifoReleaser(std::string fifoPath, double graceSeconds) : path(std::move(fifoPath))
    {
        made = mkfifo(path.c_str(), 0644) == 0;
        releaser = std::thread([this, graceSeconds] {
            std::unique_lock<std::mutex> lock(mutex);
            if (wake.wait_for(lock, std::chrono::duration<double>(graceSeconds), [this] { return done; })) return;
            // Succeeds only while a reader waits in open().
            int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) close(fd);
        });
    }
    ~FifoReleaser()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        wake.notify_all();
        releaser.join();
        unlink(path.c_str());
    }
    FifoReleaser(const FifoReleaser&) = delete;
    FifoReleaser& operator=(const FifoReleaser&) = delete;

    bool Made() const { return made; }

private:
    std::string path;
    bool made = false;
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    std::thread releaser;
};
