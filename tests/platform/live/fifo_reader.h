// The far end of SDL's disk audio driver pointed at a FIFO: a listener that takes so many bytes
// and then goes away, or stops listening with its end still open.
#pragma once

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

// Reads bytes from the FIFO at path, across as many opens as the writer makes (the kit's
// detection opens the output once on its own before the show does), then keeps its end open
// until release() is true, reads tail->size() bytes more into *tail if given, and closes it.
inline void readFifo(const char* path, long bytes, const std::function<bool()>& release, std::string* tail = nullptr)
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
        for (size_t have = 0; bytes <= 0 && tail && have < tail->size() && (got = read(fd, tail->data() + have, tail->size() - have)) > 0;)
            have += static_cast<size_t>(got);
        close(fd);
    }
}
