// The target server's kernel calls, compiled from a file with only the
// application's includes, and its stop handshake run across real tasks.
#include <gtest/gtest.h>

#include "programs/callsites.h"

#include <vxsim.h>

namespace
{

TEST(TargetServerCallSites, StopHandshakeRespawnsAndTerminates)
{
	std::string log = RunCallSites("127.0.0.1", 4000);
	EXPECT_EQ(log, "data task 1;config started;stop seen;application shutdown;no module file;"
				   "data task 2;stop seen;terminated;");
	EXPECT_TRUE(vxsim::WaitForTasks(60 * 30));
}

} // namespace
