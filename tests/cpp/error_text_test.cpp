#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "error_text.h"

namespace {

// Repairs into a buffer of capacity bytes followed by guard bytes that must
// stay untouched.
std::string repaired(const char *text, size_t capacity)
{
    const size_t guard = 16;
    std::vector<char> buffer(capacity + guard, '#');
    repair_modified_utf8(text, buffer.data(), capacity);
    for (size_t i = capacity; i < capacity + guard; i++) {
        EXPECT_EQ(buffer[i], '#') << "written past the buffer at " << i;
    }
    return std::string(buffer.data());
}

// The buffer is fixed, so a long text is cut, and never inside a character.
TEST(ErrorText, RepairStaysInsideTheBufferAndCutsAtCharacterBoundaries)
{
    EXPECT_EQ(repaired("ab\xC3\xA9", 4), "ab");
    EXPECT_EQ(repaired("ab\xC3\xA9", 5), "ab\xC3\xA9");
    EXPECT_EQ(repaired("\xE2\x82\xAC!", 4), "\xE2\x82\xAC");
    EXPECT_EQ(repaired("\xFF\xFF\xFF", 3), "??");
    EXPECT_EQ(repaired("anything", 1), "");

    const std::string long_text = "\xFF" + std::string(3000, 'x');
    const std::string result = repaired(long_text.c_str(), ERROR_TEXT_CAPACITY);
    EXPECT_EQ(result, "?" + std::string(ERROR_TEXT_CAPACITY - 2, 'x'));
    EXPECT_TRUE(is_modified_utf8(result.c_str()));
}

}  // namespace
