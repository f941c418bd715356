/*
 * Checks that an exception keeps its text and code, plain or formatted, and copies its text into a
 * caller's buffer.
 */
#include "base/CxException.h"

#include <gtest/gtest.h>

TEST(CxException, MessageAndCode)
{
    const CxException plain("データ異常");
    EXPECT_STREQ(plain.what(), "データ異常");
    EXPECT_EQ(plain.GetCode(), 0);
    const CxException formatted(7, "データ異常,%s(%d)", "X", 12);
    EXPECT_EQ(formatted.GetMessage(), "データ異常,X(12)");
    EXPECT_EQ(formatted.GetCode(), 7);
}

TEST(CxException, GetErrorMessageCutsToTheBuffer)
{
    const CxException e("abcdefgh");
    char buf[5] = {'x', 'x', 'x', 'x', 'x'};
    EXPECT_TRUE(e.GetErrorMessage(buf, sizeof buf));
    // Four characters and the terminating null fill the five bytes.
    EXPECT_STREQ(buf, "abcd");
    EXPECT_FALSE(e.GetErrorMessage(nullptr, 5));
    EXPECT_FALSE(e.GetErrorMessage(buf, 0));
}
