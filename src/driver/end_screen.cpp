/*
 * Composes the text-mode end screen as code-page-437 bytes and writes it to a stream.
 * endScreenBytes builds those bytes from the logo rows; writeEndScreen asks the platform what the
 * terminal takes and passes them through utf8 only when it wants that encoding. The stored form is
 * the one source, so a change to the logo reaches both outputs.
 */
#include "driver/end_screen.h"

#include <string>

#include "platform/host/host.h"

namespace {

// The logo as drawn; '#' stands for the fill, code-page-437 byte 0xAB.
constexpr const char* logoArt[] = {
    "    ###      ###  ############  ###           ###     .d##'       ",
    "    ###      ###  ###           ###           ###   .d##'         ",
    "    `##b.  .d##'  ###           ###           ### .d##'           ",
    "     `##b..d##'   #########     ###           ######<             ",
    "      `######'    ###           ###           ### `##b.           ",
    "   .   `####'     ###           ###           ###   `##b.         ",
    "  :#:   `##'      ############  ############  ###     `##b.       ",
    "   '     ``       ^^^^^^^^^^^^  ^^^^^^^^^^^^  ^^^       ^^^^      ",
};
constexpr char fillMark = '#';
// 0xAB is 171, past the range of a signed char, hence the cast.
constexpr char fillByte = static_cast<char>(0xAB);

// Code page 437, bytes 128..255, as Unicode code points.
constexpr char16_t cp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Bytes below 128, the newlines among them, pass unchanged. The loop variable is unsigned so that
// c - 128 is an index from 0 to 127; a signed char would make it negative.
std::string utf8(const std::string& bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c < 128) {
            out += static_cast<char>(c);
            continue;
        }
        // The fill byte 0xAB is entry 43, U+00BD, and comes out as C2 BD.
        const char16_t u = cp437High[c - 128];
        // No code point in the table is below 0x80, so two bytes are the least needed; from 0x800
        // on it takes three, as U+2588 gives E2 96 88.
        if (u < 0x800) {
            out += static_cast<char>(0xC0 | u >> 6);
        } else {
            out += static_cast<char>(0xE0 | u >> 12);
            out += static_cast<char>(0x80 | (u >> 6 & 0x3F));
        }
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
    return out;
}

}  // namespace

std::string endScreenBytes(bool escaped)
{
    std::string text;
    if (escaped)
        text += "                  E S C   EXIT    \n";
    text += "\n\n";
    for (const char* line : logoArt) {
        for (const char* c = line; *c; ++c)
            text += *c == fillMark ? fillByte : *c;
        text += '\n';
    }
    text += "\n\n";
    return text;
}

void writeEndScreen(std::FILE* out, bool escaped)
{
    const std::string bytes = endScreenBytes(escaped);
    // The terminal is asked about the same stream that is written to.
    const std::string text = platform::terminalWantsUtf8(out) ? utf8(bytes) : bytes;
    platform::binaryOutput(out);
    std::fwrite(text.data(), 1, text.size(), out);
}
