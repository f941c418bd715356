/*
 * Checks the conversion between UTF-8 or UTF-16 text and CP932 bytes. Known pairs are fixed as hex
 * first, then a sweep over two-byte codes sends each decoded text back through FromUtf8. The two
 * directions treat trouble differently: FromUtf8 gives no result for text it cannot represent,
 * while ToUtf8 puts ・ and FromUtf16 puts ? in its place.
 */
#include "model/Cp932.h"
#include "tests/model/HexBytes.h"

#include <gtest/gtest.h>

namespace {

// Takes ints because a braced list of char would reject values such as 0x87 as narrowing where
// char is signed.
std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

}  // namespace

TEST(Cp932, KnownTextsBothWays)
{
    struct Case {
        const char* utf8;
        const char* cp932;
    };
    const Case cases[] = {
        {"ABC xyz 09\\~", "4142432078797a2030395c7e"},
        {"需要家", "8ef9977689c6"},
        {"測定名称", "91aa92e896bc8fcc"},
        {"ｱｰｶｲﾌﾞ異常", "b1b0b6b2ccde88d98fed"},
        {"①Ⅰ㈱№", "87408754878a8782"},  // NEC row 13
        {"髙", "fbfc"},                   // IBM extension rows
        {"纊ⅰ", "fa5cfa40"},
        {"≒∵￢～", "81e081e681ca8160"},
    };
    for (const auto& c : cases) {
        const auto bytes = Cp932::FromUtf8(c.utf8);
        ASSERT_TRUE(bytes) << c.utf8;
        EXPECT_EQ(Hex(*bytes), c.cp932) << c.utf8;
        EXPECT_EQ(Cp932::ToUtf8(*bytes), c.utf8);
    }
}

TEST(Cp932, DuplicateCodesReadAsTheSameCharacter)
{
    // Only one code of each pair is written back: the table above has Ⅰ as 8754, 纊 as fa5c and ≒
    // as 81e0.
    EXPECT_EQ(Cp932::ToUtf8(Bytes({0x87, 0x54, 0xFA, 0x4A})), "ⅠⅠ");
    EXPECT_EQ(Cp932::ToUtf8(Bytes({0xED, 0x40, 0xFA, 0x5C})), "纊纊");
    EXPECT_EQ(Cp932::ToUtf8(Bytes({0x87, 0x90, 0x81, 0xE0})), "≒≒");
}

TEST(Cp932, EveryDecodableCodeRoundTripsToACodeOfTheSameCharacter)
{
    int checked = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const std::string text = Cp932::ToUtf8(Bytes({lead, trail}));
            // ・ stands for undecodable input but is also the true reading of 81 45, so that one
            // pair must not be skipped.
            if (text == "・" && !(lead == 0x81 && trail == 0x45))
                continue;
            const auto back = Cp932::FromUtf8(text);
            ASSERT_TRUE(back) << std::hex << lead << trail;
            // Compares characters, not bytes, since ED 40 comes back as FA 5C.
            EXPECT_EQ(Cp932::ToUtf8(*back), text);
            ++checked;
        }
    }
    EXPECT_GT(checked, 7000);
}

TEST(Cp932, UnrepresentableTextIsRefused)
{
    EXPECT_FALSE(Cp932::FromUtf8("¥"));
    EXPECT_FALSE(Cp932::FromUtf8("abc😀"));
    EXPECT_FALSE(Cp932::FromUtf8("한국어"));
    EXPECT_FALSE(Cp932::FromUtf8("\xC0\x80"));  // overlong
    EXPECT_FALSE(Cp932::FromUtf8("\xE3\x81"));  // cut short
    EXPECT_FALSE(Cp932::IsRepresentable("\xED\xA0\x80"));  // surrogate
    EXPECT_TRUE(Cp932::IsRepresentable(""));
    // The explicit length keeps the NUL and the b inside the string.
    EXPECT_TRUE(Cp932::IsRepresentable(std::string("a\0b", 3)));
}

TEST(Cp932, BytesNamingNoCharacterReadAsTheDefaultCharacter)
{
    EXPECT_EQ(Cp932::ToUtf8(Bytes({0x85, 0x40})), "・");        // unassigned pair
    EXPECT_EQ(Cp932::ToUtf8(Bytes({0x81, 0x20})), "・ ");       // lead before a non-trail
    EXPECT_EQ(Cp932::ToUtf8(Bytes({'a', 0x82})), "a・");        // lead at the end
}

TEST(Cp932, WideTextConvertsWithQuestionMarks)
{
    EXPECT_EQ(Hex(Cp932::FromUtf16(u"A需要家")), "418ef9977689c6");
    EXPECT_EQ(Cp932::FromUtf16(u"a\u00A5b"), "a?b");
    EXPECT_EQ(Cp932::FromUtf16(u"\U0001F600"), "?");
    EXPECT_EQ(Cp932::FromUtf16(std::u16string(1, char16_t(0xD800)) + u"x"), "?x");
}

TEST(Cp932, FoldingLeavesSecondBytesAlone)
{
    EXPECT_EQ(Cp932::FoldAsciiCase("ABC xyz"), "abc xyz");
    // 0x52 and 0x41 would be R and A alone, but here they are second bytes.
    EXPECT_EQ(Cp932::FoldAsciiCase(Bytes({0x8E, 0x52, 'R', 0x83, 0x41, 'A'})), Bytes({0x8E, 0x52, 'r', 0x83, 0x41, 'a'}));
}
