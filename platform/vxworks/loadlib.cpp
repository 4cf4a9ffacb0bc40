/*
 * loadlib.cpp - the object module loader of the stand-in.
 *
 * The dynamic loader knows a loaded object by its path and file identity, so
 * loading the same path twice would hand back the first module even when the
 * file was rewritten in between. Each load therefore goes through a fresh
 * private copy; the copy is unlinked once it is mapped (the mapping keeps the
 * file's identity alive, so no later copy can be mistaken for it).
 */
#include <vxWorks.h>
#include <loadLib.h>
#include <moduleLib.h>
#include <vxsim.h>

#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <unistd.h>

#include <deque>
#include <mutex>
#include <string>
#include <vector>

struct vxsimModule
{
	void *pHandle;
};

namespace
{
std::mutex &LoaderLock()
{
	static std::mutex m;
	return m;
}

/* Every module loaded so far; entries never move and are never removed.
 * Never destroyed either: tasks may load modules while the process runs its
 * exit hooks and static destructors. */
std::deque<vxsimModule> &Modules()
{
	static std::deque<vxsimModule> *modules = new std::deque<vxsimModule>;
	return *modules;
}

/* Reads everything from `fd` to its end; false on a read error. */
bool ReadAll(int fd, std::vector<char> &bytes)
{
	char chunk[65536];
	for (;;)
	{
		ssize_t n = read(fd, chunk, sizeof chunk);
		if (n < 0)
		{
			if (errno == EINTR)
				continue;
			return false;
		}
		if (n == 0)
			return true;
		bytes.insert(bytes.end(), chunk, chunk + n);
	}
}

bool WriteAll(int fd, const std::vector<char> &bytes)
{
	size_t done = 0;
	while (done < bytes.size())
	{
		ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
		if (n < 0)
		{
			if (errno == EINTR)
				continue;
			return false;
		}
		done += size_t(n);
	}
	return true;
}

std::string TempDirectory()
{
	const char *dir = getenv("TMPDIR");
	return (dir && *dir) ? dir : "/tmp";
}
} // namespace

MODULE_ID loadModule(int fd, int symFlag)
{
	std::vector<char> bytes;
	if (!ReadAll(fd, bytes))
		return nullptr;
	if (bytes.empty())
	{
		errno = ENOEXEC;
		return nullptr;
	}

	std::string path = TempDirectory() + "/vxmoduleXXXXXX";
	int copy = mkstemp(&path[0]);
	if (copy < 0)
		return nullptr;
	bool bWritten = WriteAll(copy, bytes);
	close(copy);
	if (!bWritten)
	{
		unlink(path.c_str());
		return nullptr;
	}

	int mode = RTLD_NOW | ((symFlag & LOAD_GLOBAL_SYMBOLS) ? RTLD_GLOBAL : RTLD_LOCAL);
	std::lock_guard<std::mutex> guard(LoaderLock());
	void *pHandle = dlopen(path.c_str(), mode);
	unlink(path.c_str());
	if (!pHandle)
	{
		errno = ENOEXEC;
		return nullptr;
	}
	Modules().push_back(vxsimModule{pHandle});
	return &Modules().back();
}

namespace vxsim
{
void *ModuleSymbol(MODULE_ID module, const char *name)
{
	if (!module || !name)
		return nullptr;
	return dlsym(module->pHandle, name);
}
} // namespace vxsim
