// velk-icons DIR: writes the programs' icon at the usual sizes of an icon theme, as
// DIR/NxN/apps/velk.png. A build step of the install, not a program people run.
#include <cstdio>
#include <filesystem>
#include <string>

#include "art/icon.h"
#include "platform/png_writer.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: velk-icons DIR\n", stderr);
        return 2;
    }
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        std::string path = std::string(argv[1]) + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        std::error_code error;  // one that cannot be made shows as the PNG that cannot be written
        std::filesystem::create_directories(path, error);
        path += "/velk.png";
        if (!platform::writeRgbaPng(path, size, size, art::iconPixels(size).data())) {
            std::fprintf(stderr, "velk-icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
