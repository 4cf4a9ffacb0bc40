/*
 * An object module of the kind a configuration delivers: when the target
 * server loads it, it says so on the server's standard output, so a test
 * sees that the load happened.
 */
#include <unistd.h>

#include <cstring>

namespace
{
__attribute__((constructor)) void SayLoaded()
{
	const char szLine[] = "reconfigurationmodule :: loaded\n";
	ssize_t n = write(1, szLine, strlen(szLine));
	(void)n;
}
} // namespace

extern "C" const char *reconfigurationModuleName() { return "reconfigurationmodule"; }
