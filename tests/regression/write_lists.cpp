// velk-regression-lists DATA_DIR LIST OUT_DIR: runs the show for regression list LIST (1, 2 or 3)
// with the data in DATA_DIR and writes the list into OUT_DIR. One list per process: the show runs
// once in a process. `cmake --build build --target regression-lists` writes all three.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "regression/show_lists.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("usage: velk-regression-lists DATA_DIR LIST OUT_DIR\n", stderr);
        return 2;
    }
    try {
        const ShowList& list = showList(std::atoi(argv[2]));
        const std::string path = std::string(argv[3]) + "/" + list.file;
        const ShowRun run = runShow(argv[1], list);
        const std::vector<std::string> lines = listLines(list, run);
        if (!writeList(path, lines)) {
            std::fprintf(stderr, "velk-regression-lists: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s: %zu lines, %zu frames presented\n", path.c_str(), lines.size(), run.frames.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velk-regression-lists: %s\n", e.what());
        return 1;
    }
    return 0;
}
