/* taskloom, the server project generator. (not written yet) */
#include "projectwriters.h"

#include <cstdio>

int main()
{
	std::printf("%s\n", "taskloom");
	return 1;
}
