// The user element of OBJECT vectors.
#include <include/common/classuserobject.h>

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

namespace
{

// OBJECT vectors in the vector tests use 256-byte elements, so each object must fill exactly one
// such slot.
TEST(UserObject, IsOneElementOf256Bytes)
{
	EXPECT_EQ(sizeof(classUserObject), 256u);
	classUserObject objects[2];
	EXPECT_EQ((char *)&objects[1] - (char *)&objects[0], 256);
}

TEST(UserObject, ReportsRevisionAndDisplaysAndComparesSilently)
{
	classUserObject a, b;
	// The field has no terminator after this fill, so the string check below passes only if
	// ReportRevisionLevel writes a whole terminated string.
	memset(a.szRevisionLevel, 'x', sizeof a.szRevisionLevel);
	testing::internal::CaptureStdout();
	EXPECT_EQ(a.ReportRevisionLevel(), ecAPIFunctionSuccessful);
	std::string banner = testing::internal::GetCapturedStdout();
	EXPECT_TRUE(std::regex_match(banner,
								 std::regex("This TAV API Library was last built on [A-Z][a-z]{2} "
											"[ 0-9][0-9] [0-9]{4} at [0-9]{2}:[0-9]{2}:[0-9]{2}\n")))
		<< banner;
	EXPECT_STREQ(a.szRevisionLevel, "REV-20010116153400");

	testing::internal::CaptureStdout();
	EXPECT_EQ(a.Display(), ecAPIFunctionSuccessful);
	// b is never filled, yet Compare succeeds and, like Display, prints nothing.
	EXPECT_EQ(a.Compare(&b), ecAPIFunctionSuccessful);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

} // namespace
