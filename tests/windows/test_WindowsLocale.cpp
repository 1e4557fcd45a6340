// The number separators come from the user's Windows locale (here German, which the test's CTest
// entry selects through Wine's LC_ALL): decimal comma, full stop between thousands.
#include <gtest/gtest.h>

#include "geodesy/NumFormat.h"

namespace zentrovia {
namespace {

TEST(WindowsLocale, SeparatorsOfTheUsersLocale) {
    const NumberSeparators s = NumberSeparatorsFromEnvironment();
    EXPECT_EQ(s.decimal, ",");
    EXPECT_EQ(s.thousands, ".");
}

}  // namespace
}  // namespace zentrovia
