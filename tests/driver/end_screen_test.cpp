/*
 * Checks the closing text screen as bytes: its layout of twelve lines, the optional ESC line put
 * in front of an otherwise unchanged screen, and the same bytes arriving when it is written to a
 * file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "driver/end_screen.h"
#include "platform/host/host.h"

namespace {

// getline drops the newlines and gives no extra line after a final one: "a\n\n" becomes "a" and
// "".
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

TEST(EndScreen, HasTheBlankPairsAndEightLogoLines)
{
    const auto plain = lines(endScreenBytes(false));
    ASSERT_EQ(plain.size(), 12u);
    EXPECT_EQ(plain[0], "");
    EXPECT_EQ(plain[1], "");
    size_t fill = 0;
    size_t ink = 0;
    for (int i = 2; i < 10; ++i) {
        EXPECT_EQ(plain[i].size(), 66u) << i;
        EXPECT_EQ(plain[i].find('%'), std::string::npos) << i;
        fill += std::count(plain[i].begin(), plain[i].end(), '\xAB');
        // Ink is every character but the space, fill included; an ink of 101 needs a fill of at
        // least 51.
        ink += plain[i].size() - std::count(plain[i].begin(), plain[i].end(), ' ');
    }
    EXPECT_GT(fill, ink / 2);  // drawn mainly with the fill character
    EXPECT_EQ(plain[10], "");
    EXPECT_EQ(plain[11], "");
    EXPECT_EQ(endScreenBytes(false).back(), '\n');
}

TEST(EndScreen, EscLineComesFirst)
{
    const std::string escaped = endScreenBytes(true);
    const std::string escLine = "                  E S C   EXIT    \n";
    ASSERT_EQ(escLine.size(), 35u);
    EXPECT_EQ(escaped.substr(0, 35), escLine);
    EXPECT_EQ(escaped.substr(35), endScreenBytes(false));
}

TEST(EndScreen, AFileGetsTheStoredBytes)
{
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(platform::terminalWantsUtf8(f));
    writeEndScreen(f, false);
    std::rewind(f);
    // Larger than the screen, which is 8 * 67 + 4 = 540 bytes with its newlines; the resize then
    // trims to what was read.
    std::string back(4096, '\0');
    back.resize(std::fread(back.data(), 1, back.size(), f));
    std::fclose(f);
    EXPECT_EQ(back, endScreenBytes(false));
}

}  // namespace
