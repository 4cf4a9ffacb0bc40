// Host table: names and dotted text to IPv4 addresses in network order.
#include <gtest/gtest.h>

#include <hostLib.h>

#include <arpa/inet.h>

namespace
{

TEST(HostTable, NamesAndDottedTextGiveAddresses)
{
	EXPECT_EQ(hostGetByName("127.0.0.1"), int(htonl(0x7F000001)));
	EXPECT_EQ(hostGetByName("10.1.2.3"), int(htonl(0x0A010203)));
	EXPECT_EQ(hostGetByName("localhost"), int(htonl(0x7F000001)));
	EXPECT_EQ(hostGetByName(""), ERROR);
	EXPECT_EQ(hostGetByName(nullptr), ERROR);
}

} // namespace
