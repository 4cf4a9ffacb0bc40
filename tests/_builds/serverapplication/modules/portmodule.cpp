/*
 * A module that, when the target server loads it, starts a data task of the
 * server on port 65535 from the kernel's side, as a shell command would: the
 * server must refuse it, since its configuration port would wrap to 0.
 */
#include <stdint.h>

void corvale_serverapplication_vx(char *szIPAddress, uint16_t wPort);

namespace
{
__attribute__((constructor)) void StartOnTheLastPort()
{
	static char szAddress[] = "127.0.0.1";
	corvale_serverapplication_vx(szAddress, 65535);
}
} // namespace
