/*
 * hostlib.cpp - host name lookup of the stand-in.
 */
#include <hostLib.h>

#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <string.h>
#include <sys/socket.h>

// Returns the first IPv4 address from getaddrinfo, in network byte order, cast to int.
int hostGetByName(const char *name)
{
	if (name == nullptr || *name == '\0')
	{
		errno = EINVAL;
		return ERROR;
	}
	addrinfo hints;
	memset(&hints, 0, sizeof hints);
	hints.ai_family = AF_INET;
	addrinfo *result = nullptr;
	// Any resolver failure becomes ENOENT, whatever code getaddrinfo gave.
	if (getaddrinfo(name, nullptr, &hints, &result) != 0 || result == nullptr)
	{
		errno = ENOENT;
		return ERROR;
	}
	// With hints limited to AF_INET, ai_addr is a sockaddr_in.
	in_addr_t address = reinterpret_cast<sockaddr_in *>(result->ai_addr)->sin_addr.s_addr;
	freeaddrinfo(result);
	return int(address);
}
