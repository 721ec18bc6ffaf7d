#include "scenes/anim3d.h"

#include <algorithm>
#include <memory>

#include "anim/flc.h"
#include "common/escape.h"
#include "music/clock.h"

namespace {

constexpr uint32_t endPosition = 22;
constexpr uint32_t endRow = 31;

std::unique_ptr<FlcAnimation, decltype(&flcClose)> anim3dAnimation{nullptr, flcClose};
std::unique_ptr<BlendRow[]> blendTable;
// Only for an animation whose picture is smaller than 144x90: its bytes, then zeros.
std::unique_ptr<uint8_t[]> anim3dPaddedPixels;

// The colours worth trying: the first entry of each distinct colour in index order (a later
// entry of the same colour can only tie, and a tie goes to the lower index), then up to a whole
// number of lanes copies of the first, which never beats its own earlier place.
constexpr int blendLanes = 8;
struct BlendCandidates {
    int16_t red[256];
    int16_t green[256];
    int16_t blue[256];
    uint8_t index[256];
    int distinct;
    int count;
};

// The candidates of palette; first[k] becomes the lowest entry with the colour of k.
void collectCandidates(const Palette& palette, BlendCandidates& c, uint8_t* first)
{
    auto sameColour = [&](int j, int k) {
        return std::equal(palette.begin() + 3 * j, palette.begin() + 3 * j + 3, palette.begin() + 3 * k);
    };
    c.distinct = 0;
    for (int k = 0; k < 256; ++k) {
        int j = 0;
        while (!sameColour(j, k))
            ++j;
        first[k] = static_cast<uint8_t>(j);
        if (j == k) {
            c.red[c.distinct] = palette[3 * k];
            c.green[c.distinct] = palette[3 * k + 1];
            c.blue[c.distinct] = palette[3 * k + 2];
            c.index[c.distinct] = static_cast<uint8_t>(k);
            ++c.distinct;
        }
    }
    c.count = (c.distinct + blendLanes - 1) / blendLanes * blendLanes;
    for (int k = c.distinct; k < c.count; ++k) {
        c.red[k] = c.red[0];
        c.green[k] = c.green[0];
        c.blue[k] = c.blue[0];
        c.index[k] = c.index[0];
    }
}

// The candidate nearest to (red, green, blue). Distance and place share one key, so the smallest
// key is the smallest distance at the lowest index; 16-bit differences let the squares vectorise.
uint8_t nearestCandidate(const BlendCandidates& c, int16_t red, int16_t green, int16_t blue)
{
    int32_t best[blendLanes];
    std::fill_n(best, blendLanes, INT32_MAX);
    for (int base = 0; base < c.count; base += blendLanes)
        for (int lane = 0; lane < blendLanes; ++lane) {
            const int k = base + lane;
            const auto dg = static_cast<int16_t>(c.green[k] - green);
            const auto dr = static_cast<int16_t>(c.red[k] - red);
            const auto db = static_cast<int16_t>(c.blue[k] - blue);
            const int32_t d = int32_t{dg} * dg + int32_t{dr} * dr + int32_t{db} * db;
            best[lane] = std::min(best[lane], d * 256 + k);
        }
    return c.index[*std::min_element(best, best + blendLanes) & 255];
}

// Shades of one ramp often share their means: each different mean is searched once, its answer
// kept in a hash table with the mean + 1 as the key (0 marks a free slot).
class NearestMemo {
public:
    uint8_t nearest(const BlendCandidates& c, int16_t red, int16_t green, int16_t blue)
    {
        const uint32_t key = (static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | blue) + 1;
        uint32_t slot = (key * 2654435761u) >> 16;
        while (keys_[slot] && keys_[slot] != key)
            slot = (slot + 1) % slots;
        if (!keys_[slot]) {
            keys_[slot] = key;
            nearest_[slot] = nearestCandidate(c, red, green, blue);
        }
        return nearest_[slot];
    }

private:
    static constexpr uint32_t slots = 1 << 16;  // more than the 32,896 pairs
    std::unique_ptr<uint32_t[]> keys_ = std::make_unique<uint32_t[]>(slots);
    std::unique_ptr<uint8_t[]> nearest_ = std::make_unique<uint8_t[]>(slots);
};

// Position 22 row 31, or any later place in the song.
bool anim3dSongAtEnd() { return songPosition > endPosition || (songPosition == endPosition && songRow >= endRow); }

// A missing animation has no frames: the scene ends as one of a single frame would.
bool anim3dRunsOut() { return !anim3dAnimation || anim3dAnimation->currentFrame >= anim3dAnimation->frameTotal - 1; }

// The picture to draw, always 144x90 bytes: the animation's own, or a padded copy of one too small.
const uint8_t* anim3dSource()
{
    const FlcAnimation& a = *anim3dAnimation;
    if (!anim3dPaddedPixels)
        return a.pixels;
    std::copy_n(a.pixels, static_cast<size_t>(a.width) * a.height, anim3dPaddedPixels.get());
    return anim3dPaddedPixels.get();
}

}  // namespace

void anim3dBuildBlendTable(const Palette& palette, BlendRow* table)
{
    BlendCandidates c;
    uint8_t first[256];
    collectCandidates(palette, c, first);
    // The mean is symmetric in a and b, and an entry's colour is all that counts: one look-up per
    // unordered pair of distinct colours, then every entry copied from its colours' first entries.
    NearestMemo memo;
    for (int i = 0; i < c.distinct; ++i)
        for (int j = i; j < c.distinct; ++j) {
            auto mean = [&](const int16_t* component) { return static_cast<int16_t>((component[i] + component[j]) / 2); };
            const uint8_t nearest = memo.nearest(c, mean(c.red), mean(c.green), mean(c.blue));
            table[c.index[i]][c.index[j]] = nearest;
            table[c.index[j]][c.index[i]] = nearest;
        }
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            table[a][b] = table[first[a]][first[b]];
}

void anim3dDrawPicture(uint8_t* target, const uint8_t* pixels, const BlendRow* table)
{
    for (int r = 0; r < anim3dSourceHeight - 1; ++r) {
        const uint8_t* row = pixels + r * anim3dSourceWidth;
        const uint8_t* below = row + anim3dSourceWidth;
        uint8_t* even = target + (anim3dPictureTop + 2 * r) * screenWidth + anim3dPictureLeft;
        uint8_t* odd = even + screenWidth;
        for (int x = 0; x < anim3dSourceWidth - 1; ++x) {
            // Every read before the writes: the two writes to each row then merge into one.
            const uint8_t a = row[x];
            const BlendRow& blend = table[a];
            const uint8_t right = blend[row[x + 1]];
            const uint8_t down = blend[below[x]];
            const uint8_t diagonal = blend[below[x + 1]];
            even[2 * x] = a;
            even[2 * x + 1] = right;
            odd[2 * x] = down;
            odd[2 * x + 1] = diagonal;
        }
    }
}

void anim3dPrepare()
{
    anim3dAnimation.reset(flcOpen("3d.scn"));
    if (!anim3dAnimation)
        return;
    const FlcAnimation& a = *anim3dAnimation;
    flcNextFrame(anim3dAnimation.get());
    blendTable = std::make_unique<BlendRow[]>(256);
    anim3dBuildBlendTable(*a.palette, blendTable.get());
    if (static_cast<int64_t>(a.width) * a.height < anim3dSourceBytes)
        anim3dPaddedPixels = std::make_unique<uint8_t[]>(anim3dSourceBytes);
}

void anim3dRun()
{
    std::fill_n(screen, screenSize, 0);
    if (anim3dAnimation)
        setPalette(*anim3dAnimation->palette);
    updateSongStatus();
    // lastFrame is not set: the first catch-up also counts the refreshes since the previous scene's last.
    int32_t anim3dTick = 0;
    // Nothing else writes the screen here, so it holds the last picture drawn until the animation
    // moves on: drawing the same frame again would write the same bytes.
    bool frameMoved = true;
    while (!anim3dSongAtEnd() && !anim3dRunsOut() && !escapeRequested) {
        waitFrame();
        if (frameMoved)
            anim3dDrawPicture(screen, anim3dSource(), blendTable.get());
        frameMoved = false;
        updateSongStatus();
        catchUp([&] {
            if (++anim3dTick % anim3dRefreshesPerFrame == 0) {
                flcNextFrame(anim3dAnimation.get());
                frameMoved = true;
            }
        });
        pollEscape();
    }
    anim3dRelease();
}

void anim3dRelease()
{
    blendTable.reset();
    anim3dAnimation.reset();
    anim3dPaddedPixels.reset();
}

bool anim3dHoldsBuffers() { return anim3dAnimation || blendTable || anim3dPaddedPixels; }
