/*
 * pathfit.h - whether a path a host tool is about to create fits the file
 * system, asked before the tool creates anything.
 *
 * A name component may be as long as the folder it goes in allows
 * (pathconf _PC_NAME_MAX, NAME_MAX where that cannot be asked), a whole path
 * as long as its start directory allows (_PC_PATH_MAX, PATH_MAX; the count
 * includes the terminating NUL). A folder that does not exist yet is on the
 * file system of its nearest existing ancestor, so it takes that one's limit.
 * Limits are looked up once per folder.
 */
#ifndef TOOLS_COMMON_PATHFIT_H
#define TOOLS_COMMON_PATHFIT_H

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <string>
#include <unordered_map>

/* What does not fit: one name component, or the whole path. */
struct structPathFault
{
	enum enKind
	{
		ecName,
		ecPath
	} ecKind;
	std::string szPart;  /* the component, or the whole path */
	std::size_t uLimit;  /* the most characters the file system allows there */
};

class PathFit
{
public:
	/* szStart: the existing directory the paths are resolved from ("." for a
	 * relative path, the root for an absolute one). */
	explicit PathFit(const std::string &szStart) : uPathMax(PathMax(szStart)) {}

	/* Checks the components of szPath from offset uFrom on (those before it
	 * exist), each with the whole path up to it; false with ptrFault set at
	 * the first that does not fit. A component too long anywhere is told as
	 * such, though the path up to it may be too long as well. */
	bool Fits(const std::string &szPath, std::size_t uFrom, structPathFault *ptrFault)
	{
		for (std::size_t uStart = uFrom; uStart < szPath.size();)
		{
			std::size_t uEnd = std::min(szPath.find('/', uStart), szPath.size());
			if (uEnd > uStart)
			{
				const std::size_t uNameMax = NameMax(FolderOf(szPath, uStart));
				if (uEnd - uStart > uNameMax)
				{
					*ptrFault = {structPathFault::ecName, szPath.substr(uStart, uEnd - uStart), uNameMax};
					return false;
				}
			}
			if (uEnd + 1 > uPathMax)
				break;
			uStart = uEnd + 1;
		}
		if (szPath.size() + 1 > uPathMax)
		{
			*ptrFault = {structPathFault::ecPath, szPath, uPathMax - 1};
			return false;
		}
		return true;
	}

private:
	/* The folder a component starting at uStart goes in. */
	static std::string FolderOf(const std::string &szPath, std::size_t uStart)
	{
		std::size_t uLength = uStart;
		while (uLength > 0 && szPath[uLength - 1] == '/')
			--uLength;
		if (uLength == 0)
			return uStart > 0 ? "/" : ".";
		return szPath.substr(0, uLength);
	}

	/* The parent of a folder that FolderOf() gave. */
	static std::string Parent(const std::string &szFolder)
	{
		std::size_t uSlash = szFolder.find_last_of('/');
		if (uSlash == std::string::npos)
			return ".";
		return FolderOf(szFolder, uSlash + 1);
	}

	/* pathconf's answer in *ptrLimit (the fallback where it cannot tell, a
	 * very large number where there is no limit); false for a folder that
	 * does not exist. */
	static bool Ask(const std::string &szFolder, int iName, long lFallback, std::size_t *ptrLimit)
	{
		errno = 0;
		const long l = pathconf(szFolder.c_str(), iName);
		if (l < 0 && (errno == ENOENT || errno == ENOTDIR))
			return false;
		*ptrLimit = l > 0 ? static_cast<std::size_t>(l)
						  : l < 0 && errno == 0 ? kUnlimited : static_cast<std::size_t>(lFallback);
		return true;
	}

	static std::size_t PathMax(const std::string &szStart)
	{
		std::size_t uMax = PATH_MAX;
		Ask(szStart, _PC_PATH_MAX, PATH_MAX, &uMax);
		return uMax;
	}

	/* What is known of a folder: the longest name it takes, and whether it is
	 * there yet (below one that is not, none is, and nothing is asked). */
	struct structFolder
	{
		std::size_t uNameMax;
		bool bExists;
	};

	const structFolder &Folder(const std::string &szFolder)
	{
		auto it = folders.find(szFolder);
		if (it != folders.end())
			return it->second;
		structFolder theFolder = {NAME_MAX, true};
		if (szFolder == "." || szFolder == "/")
			Ask(szFolder, _PC_NAME_MAX, NAME_MAX, &theFolder.uNameMax);
		else
		{
			const structFolder theParent = Folder(Parent(szFolder));
			if (!theParent.bExists || !Ask(szFolder, _PC_NAME_MAX, NAME_MAX, &theFolder.uNameMax))
				theFolder = {theParent.uNameMax, false}; /* still to be made: on its parent's file system */
		}
		return folders.emplace(szFolder, theFolder).first->second;
	}

	std::size_t NameMax(const std::string &szFolder) { return Folder(szFolder).uNameMax; }

	static constexpr std::size_t kUnlimited = static_cast<std::size_t>(-1) / 2;

	std::size_t uPathMax;
	std::unordered_map<std::string, structFolder> folders;
};

#endif
