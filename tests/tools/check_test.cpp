#include "tools/ToolTestSupport.h"

#include <gmock/gmock.h>

using namespace dayvell::tools::testing;
using ::testing::HasSubstr;

class CheckTest : public ToolTest {};

TEST_F(CheckTest, ReportsASoundDiary)
{
    writeDiary({{QDate(2001, 3, 5), "first"}, {QDate(1999, 12, 31), "older"}, {QDate(2003, 1, 1), "last"}});
    const ToolRun result = run({"check"});
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_THAT(result.out, HasSubstr("Entries: 3, from 1999-12-31 to 2003-01-01"));
    EXPECT_THAT(result.out, HasSubstr("Encrypted: no"));
    EXPECT_THAT(result.out, HasSubstr("No problems found."));
}
