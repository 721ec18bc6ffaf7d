// Writes the fuzzers' seed corpora: small well-formed files made by our writers.
#include <filesystem>
#include <fstream>

#include "archive_writer.h"
#include "composer.h"
#include "flc_chunks.h"
#include "flc_writer.h"
#include "pcx_writer.h"
#include "s3m_writer.h"
#include "samples.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

void save(const fs::path& folder, const char* name, const Bytes& bytes)
{
    fs::create_directories(folder);
    // The stream is a temporary, so the file is flushed and closed by the end of this statement; a
    // file of the same name is replaced.
    std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

Bytes animation(int width, int height, int frames, std::vector<uint8_t> (*frame)(int, int, int))
{
    FlcWriter writer(width, height, 40);
    for (int t = 0; t < frames; ++t)
        writer.addFrame(frame(width, height, t), samples::rampPalette(t * 7));
    return writer.finish();
}

// One frame of every chunk kind the player decodes, after a prefix chunk.
Bytes everyChunkKind()
{
    using namespace writers;
    const int w = 8, h = 4;
    const Bytes a = samples::plasmaFrame(w, h, 0), b = samples::boxesFrame(w, h, 3);
    const Bytes colour64 = {1, 0, 2, 3, 10, 20, 30, 40, 50, 60, 1, 2, 3};
    Bytes chunks = flcFrameChunk({flcSubChunk(flc::copy, a)}, flc::prefix);
    Bytes colours, run, byteDelta, wordDelta;
    flcColor256Chunk(colours, nullptr, samples::rampPalette(1));
    flcByteRunChunk(run, w, h, a.data());
    // Each delta holds only the step between its two pictures, a to b here and b to a below, so it
    // fits just one place in the frame order.
    flcDeltaFliChunk(byteDelta, w, h, a.data(), b.data());
    flcDeltaFlcChunk(wordDelta, w, h, b.data(), a.data());
    // The order matters: the run-length chunk draws a, the byte delta turns a into b, and the word
    // delta turns b back into a. Black then clears the picture, copy brings b back whole, and the
    // last frame has no sub-chunks at all. Moving a delta would apply it to a picture it was not
    // made from.
    for (const Bytes& frame :
         {flcFrameChunk({colours, run}), flcFrameChunk({flcSubChunk(flc::color64, colour64), byteDelta}),
          flcFrameChunk({wordDelta, flcSubChunk(18, Bytes(6, 1))}), flcFrameChunk({flcSubChunk(flc::black, {})}),
          flcFrameChunk({flcSubChunk(flc::copy, b)}), flcFrameChunk({})})
        chunks.insert(chunks.end(), frame.begin(), frame.end());
    // The count of 6 is the number of frames in the loop's list; the prefix chunk is not one of
    // them.
    return flcFile(w, h, 6, 40, chunks);
}

}  // namespace

// Two channels, an 8-bit and a 16-bit sample, order markers, break, jump, speed and tempo changes.
Bytes module()
{
    S3mModule m;
    m.channelPans = {3, 12};
    // The skip marker takes a place in the list, so pattern 1 is order 2 and pattern 2 is order 3,
    // the number the jump below uses.
    m.orders = {0, s3mSkipOrder, 1, 2};
    for (int s = 0; s < 2; ++s) {
        S3mSample& sample = m.samples.emplace_back();
        // A sawtooth from -25000 to 24000 that repeats every 50 values, so the loop end at 300
        // falls after six whole periods.
        for (int i = 0; i < 300; ++i)
            sample.data.push_back(static_cast<int16_t>((i % 50) * 1000 - 25000));
        sample.eightBit = s == 0;
        sample.loop = s == 0;
        sample.loopEnd = 300;
    }
    m.patterns.resize(3);
    m.patterns[0].rows[0][0] = {s3mNote(4, 0), 1, 40, 'A', 3};
    // The break parameter is read as decimal digits: 0x12 enters the next pattern at row 12, just
    // ahead of its rows 13 and 14. A target past row 14 would miss the tempo change and the jump.
    m.patterns[0].rows[2][1] = {s3mNote(5, 7), 2, s3mNoVolume, 'C', 0x12};
    m.patterns[1].rows[13][0] = {s3mNoteCut, 0, s3mNoVolume, 'T', 0x96};
    m.patterns[1].rows[14][1] = {s3mNoNote, 0, s3mNoVolume, 'B', 3};
    m.patterns[2].rows[1][0] = {s3mNote(3, 11), 1, 64, 'H', 0x44};
    return writeS3m(m);
}

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const fs::path root = argv[1];
    const Palette palette = samples::rampPalette(3);
    // 28 pixels for 7 x 4. PCX marks a run with the two top bits set, so a lone pixel of 192 or
    // more needs a run of one, while 191 can stand as it is. The odd width also makes the writer
    // pad each line to 8 bytes.
    const Bytes tiny = encodePcx(7, 4, {0xC5, 0xFF, 0xC0, 1, 1, 1, 1, 0xFF, 0xFF, 0xC0, 0xC0, 0xC0, 2, 3,
                                        4, 4, 4, 4, 4, 4, 4, 0, 63, 64, 191, 192, 193, 255},
                                palette);
    const Bytes plasma = encodePcx(40, 25, samples::plasmaFrame(40, 25, 2), palette);
    const Bytes noise = encodePcx(32, 32, samples::noise(1024, 5), palette);
    save(root / "fuzz_pcx", "tiny.pcx", tiny);
    save(root / "fuzz_pcx", "plasma.pcx", plasma);
    save(root / "fuzz_pcx", "noise.pcx", noise);

    const Bytes boxes = animation(48, 30, 4, samples::boxesFrame);
    const Bytes odd = animation(15, 7, 3, samples::boxesFrame);
    const Bytes waves = animation(24, 16, 3, samples::plasmaFrame);
    save(root / "fuzz_flc", "boxes.flc", boxes);
    save(root / "fuzz_flc", "odd.flc", odd);
    save(root / "fuzz_flc", "waves.flc", waves);
    save(root / "fuzz_flc", "kinds.flc", everyChunkKind());

    // Two names that differ only in case: lookup folds case and keeps the last match, so either
    // spelling opens the noise picture.
    save(root / "fuzz_archive", "pictures.dat", packArchive({{"tiny.pcx", tiny}, {"TINY.PCX", noise}, {"odd.flc", odd}}));
    save(root / "fuzz_module", "flow.s3m", module());
    // Our song, and the damaged copies of it that the tests load: cut short, of another type.
    const Bytes song = composeSong();
    save(root / "fuzz_module", "velk.s3m", song);
    save(root / "fuzz_module", "cut.s3m", Bytes(song.begin(), song.begin() + 200));
    // Changed in a copy, as song itself has to stay whole.
    Bytes otherType = song;
    otherType[0x1D] = 17;
    save(root / "fuzz_module", "type.s3m", otherType);
    save(root / "fuzz_archive", "one.dat", packArchive({{"a", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}}));

    // Round trips: kind (odd: picture), width - 1 (16-bit), height - 1, frames - 1, choices, contents.
    const Bytes runs = {0, 1, 1, 1, 1, 1, 1, 1, 1, 200, 200, 7, 7, 7, 7, 7, 9, 250, 250, 250};
    auto roundTrip = [&](uint8_t kind, int width, uint8_t height, uint8_t frames, uint8_t choices) {
        // Must match the order in which the round-trip fuzzer reads its header. Width 641 is
        // stored as 640, bytes 0x80 and 0x02. The last two bytes pick the changes of frames 1 and
        // 2: 0x35 gives two columns in every six on every second line.
        Bytes seed = {kind, static_cast<uint8_t>(width - 1), static_cast<uint8_t>((width - 1) >> 8),
                      static_cast<uint8_t>(height - 1), static_cast<uint8_t>(frames - 1), choices, 0x35, 0x9A};
        // Contents start at offset 8 and are repeated to fill the picture and the 768 colour
        // bytes, so these 20 bytes are enough for any size.
        seed.insert(seed.end(), runs.begin(), runs.end());
        return seed;
    };
    save(root / "fuzz_roundtrip", "wide_picture", roundTrip(1, 641, 3, 1, 0));
    // Sides must stay within the fuzzer's ranges or its remainders change them: above width 64 the
    // height is at most 3. Bits 1 to 3 of 0x0F rotate the palettes of frames 1 to 3 by 5, 10 and
    // 15 bytes.
    save(root / "fuzz_roundtrip", "long_skips", roundTrip(0, 320, 3, 4, 0x0F));
    save(root / "fuzz_roundtrip", "odd_width", roundTrip(0, 15, 7, 5, 0x16));
    return 0;
}
