/*
 * Checks that trimming takes single-byte blanks off both ends of a text and that the ASCII test
 * finds a high byte at any position.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "model/AsciiText.h"

namespace {

TEST(AsciiText, TrimTakesSingleByteBlanksOnly)
{
    struct Case {
        std::string_view text, trimmed;
    };
    const Case cases[] = {
        {"", ""},
        {" \t\r\n\v\f", ""},
        {"  需要家 ", "需要家"},
        {"\xE3\x80\x80名\xE3\x80\x80", "\xE3\x80\x80名\xE3\x80\x80"},  // full-width spaces stay
        {" 10, 20 ", "10, 20"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AsciiText::Trim(c.text), c.trimmed) << c.text;
}

TEST(AsciiText, IsAsciiLooksAtEveryByteWhateverTheLength)
{
    EXPECT_TRUE(AsciiText::IsAscii(""));
    EXPECT_TRUE(AsciiText::IsAscii("2014/08/17,10:00:00,1,2,3"));
    // The byte 0x80 moves through all 20 positions, so neither the start, the middle nor a short
    // tail can be skipped unnoticed.
    for (std::size_t at = 0; at < 20; ++at) {
        std::string text(20, 'a');
        text[at] = '\x80';
        EXPECT_FALSE(AsciiText::IsAscii(text)) << at;
    }
}

}  // namespace
