// velk-icons DIR: writes the programs' icon at the usual sizes of an icon theme, as
// DIR/NxN/apps/velk.png. velk-icons --header FILE: writes the window's icon as a C++ header of
// its pixels, for the live back end. Build steps, not a program people run.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "art/icon.h"
#include "files/png_writer.h"

namespace {

constexpr int windowIconSize = 64;

bool writeHeader(const char* path)
{
    std::FILE* out = std::fopen(path, "w");
    if (!out)
        return false;
    const std::vector<uint8_t> pixels = art::iconPixels(windowIconSize);
    std::fprintf(out, "// Made by velk-icons --header: the window's icon, red, green, blue and alpha, rows top to bottom.\n"
                      "#pragma once\n\nconstexpr int windowIconSize = %d;\nconstexpr unsigned char windowIconPixels[] = {",
                 windowIconSize);
    for (size_t i = 0; i < pixels.size(); ++i)
        std::fprintf(out, "%s%u,", i % 32 == 0 ? "\n" : "", pixels[i]);
    std::fputs("\n};\n", out);
    return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--header") == 0) {
        if (writeHeader(argv[2]))
            return 0;
        std::fprintf(stderr, "velk-icons: cannot write %s\n", argv[2]);
        return 1;
    }
    if (argc != 2) {
        std::fputs("usage: velk-icons DIR | --header FILE\n", stderr);
        return 2;
    }
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        std::string path = std::string(argv[1]) + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        std::error_code error;  // one that cannot be made shows as the PNG that cannot be written
        std::filesystem::create_directories(path, error);
        path += "/velk.png";
        if (!files::writeRgbaPng(path, size, size, art::iconPixels(size).data())) {
            std::fprintf(stderr, "velk-icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
