// Prints a digest of every table the scenes build with floating point, one "name digest" line
// each, for comparing builds for other CPUs and compilers with the native one entry by entry
// (tests/cross). Values are digested as little-endian bytes, whatever the host's order.
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <vector>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "display/display.h"
#include "scenes/anim3d.h"
#include "scenes/grid.h"
#include "scenes/lens.h"
#include "scenes/polar_fire.h"
#include "scenes/rings.h"
#include "scenes/smoke.h"
#include "scenes/tunnel.h"
#include "scenes/zoom_window.h"

namespace {

// Streams values into one XXH3 64-bit state. Successive adds hash like one joined run of bytes, so
// their order matters but the boundaries between them leave no trace.
class Digest {
public:
    Digest() { XXH3_64bits_reset(&state_); }
    void add(const uint8_t* bytes, size_t count) { XXH3_64bits_update(&state_, bytes, count); }
    template <typename Int> void add(const std::vector<Int>& values)
    {
        for (const Int value : values) {
            uint8_t bytes[sizeof(Int)];
            // Shifting takes the low byte first on any host. Widening to 64 bits sign-extends a
            // negative value, but only its own bytes are kept: an int32_t of -2 gives FE FF FF FF.
            for (size_t i = 0; i < sizeof(Int); ++i)
                bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
            add(bytes, sizeof(Int));
        }
    }
    // Zero-padded to 16 digits, so digests with leading zeros keep the same width.
    void print(const char* name) { std::printf("%s %016" PRIx64 "\n", name, XXH3_64bits_digest(&state_)); }

private:
    XXH3_state_t state_;
};

template <typename Value> void printTable(const char* name, const std::vector<Value>& table)
{
    Digest digest;
    digest.add(table);
    digest.print(name);
}

// A scene's sine and cosine tables, built together.
template <typename Value> void printSineCosine(const char* name, void (*build)(Value*, Value*), int size)
{
    // Both vectors need their full size before the build, which gets bare pointers and no length.
    std::vector<Value> sine(size), cosine(size);
    build(sine.data(), cosine.data());
    Digest digest;
    digest.add(sine);
    digest.add(cosine);
    digest.print(name);
}

}  // namespace

int main()
{
    std::vector<uint8_t> tunnelTable(tunnelTableBytes);
    tunnelBuildTable(tunnelTable.data());
    printTable("tunnel", tunnelTable);

    std::vector<int32_t> lensTable(lensArea);
    // The temporary source picture, all ones, lives until the end of this statement, so its
    // pointer is good for the whole call.
    lensBuildTable(std::vector<uint8_t>(lensArea, 1).data(), lensTable.data());
    printTable("lens", lensTable);

    std::vector<uint8_t> polarMap(polarMapBytes);
    buildPolarMap(polarMap.data());
    printTable("polar-angles", polarMap);

    // The grid's control points over the scene's first 4000 refreshes, a song row every sixth.
    float gridScale = 2.0f;
    int32_t gridTime = 0;
    std::vector<int32_t> coordinates;
    // All refreshes go into a single digest, u before v for each vertex. The row runs from 0 to
    // 3999 / 6 = 666.
    for (int refresh = 0; refresh < 4000; ++refresh) {
        gridUpdate(gridScale, gridTime, static_cast<uint32_t>(refresh / 6));
        std::vector<GridVertex> vertices(gridPointCount);
        gridBuildVertices(vertices.data(), gridCentre(gridTime), gridScale);
        for (const GridVertex& vertex : vertices) {
            coordinates.push_back(vertex.u);
            coordinates.push_back(vertex.v);
        }
    }
    printTable("grid", coordinates);

    const auto blendTable = std::make_unique<BlendRow[]>(256);
    anim3dBuildBlendTable(defaultPalette, blendTable.get());
    // The rows are hashed as they lie in memory, which is independent of the host's byte order
    // only while their entries are single bytes.
    const auto* blendBytes = reinterpret_cast<const uint8_t*>(blendTable.get());
    printTable("3d-blend", std::vector<uint8_t>(blendBytes, blendBytes + 256 * sizeof(BlendRow)));

    Digest smoke;
    std::vector<uint8_t> smokeFrames(smokeFramesBytes);
    // Only the first smokeFrameBytes get the pattern, and the rest stay zero until the build. As
    // 251 is prime, the values run through 0 to 250 before repeating: i = 7 gives 259 % 251 = 8.
    for (int i = 0; i < smokeFrameBytes; ++i)
        smokeFrames[i] = static_cast<uint8_t>(i * 37 % 251);
    std::vector<int32_t> rowTable(smokeSteps);
    std::vector<uint8_t> frameTable(smokeSteps);
    smokeBuildFrames(smokeFrames.data(), rowTable.data(), frameTable.data());
    // The three tables share one digest, so a change in any of them shows under the one name.
    smoke.add(rowTable);
    smoke.add(frameTable);
    smoke.add(smokeFrames);
    smoke.print("smoke");

    printSineCosine("rings", ringsBuildTables, ringTableSize);
    printSineCosine("zoom", zoomBuildTables, zoomTableSize);
    return 0;
}
