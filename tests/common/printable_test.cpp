// Text from data files printed on a terminal: every control character escaped, the rest (UTF-8
// included) as it is.
#include <gtest/gtest.h>

#include "common/printable.h"

namespace {

TEST(Printable, EscapesEveryControlCharacterAndKeepsTheRest)
{
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"velk.dat", "velk.dat"},
        {"\x1b]0;title\a\x1b[2J", "\\x1b]0;title\\x07\\x1b[2J"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\t\n\r\x1f\x7f", "\\x09\\x0a\\x0d\\x1f\\x7f"},
        {" ~\\", " ~\\"},
        {"caf\xc3\xa9 \xe2\x94\x80", "caf\xc3\xa9 \xe2\x94\x80"},  // UTF-8 stays
    };
    for (const auto& c : cases)
        EXPECT_EQ(printable(c.text), c.shown);
}

}  // namespace
