// The far end of SDL's disk audio driver pointed at a FIFO: a listener that takes so many bytes
// and then goes away, or stops listening with its end still open.
#pragma once

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <thread>
#include <unistd.h>

// Reads bytes from the FIFO at path, across as many opens as the writer makes (the kit's
// detection opens the output once on its own before the show does), then keeps its end open
// until release() is true and closes it.
inline void readFifo(const char* path, long bytes, const std::function<bool()>& release)
{
    while (bytes > 0) {
        const int fd = open(path, O_RDONLY);
        if (fd < 0)
            return;
        char block[4096];
        ssize_t got;
        while (bytes > 0 && (got = read(fd, block, sizeof block)) > 0)
            bytes -= got;
        while (bytes <= 0 && !release())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        close(fd);
    }
}
