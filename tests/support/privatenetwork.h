/*
 * privatenetwork.h - a network of its own for a process: a new network
 * namespace with only the loopback interface up, as root or through a user
 * namespace. Call it single-threaded, before anything is started; programs
 * started afterwards share it, so servers on fixed ports never collide and
 * nothing listens beyond this process's loopback.
 */
#ifndef TESTS_SUPPORT_PRIVATENETWORK_H
#define TESTS_SUPPORT_PRIVATENETWORK_H

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

namespace privatenetwork
{
inline bool WriteSmallFile(const char *szPath, const std::string &szText)
{
	std::ofstream f(szPath);
	f << szText;
	return bool(f);
}

/* Brings the loopback interface of the current namespace up. */
inline bool LoopbackUp()
{
	int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
	if (s < 0)
		return false;
	ifreq request;
	memset(&request, 0, sizeof(request));
	strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
	bool bUp = ioctl(s, SIOCGIFFLAGS, &request) == 0;
	request.ifr_flags |= IFF_UP | IFF_RUNNING;
	bUp = bUp && ioctl(s, SIOCSIFFLAGS, &request) == 0;
	close(s);
	return bUp;
}

/* A private network for this process; false (with the reason) when none can be had. */
inline bool PrivateNetwork(std::string *ptrWhy)
{
	if (unshare(CLONE_NEWNET) != 0)
	{
		uid_t uid = getuid();
		gid_t gid = getgid();
		if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0 || !WriteSmallFile("/proc/self/setgroups", "deny") ||
			!WriteSmallFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
			!WriteSmallFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
		{
			*ptrWhy = std::string("no network namespace: ") + strerror(errno);
			return false;
		}
	}
	if (!LoopbackUp())
	{
		*ptrWhy = std::string("loopback not up: ") + strerror(errno);
		return false;
	}
	return true;
}

} // namespace privatenetwork

#endif
