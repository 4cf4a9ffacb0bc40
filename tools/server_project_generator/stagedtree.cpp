/*
 * stagedtree.cpp - taskloom's tree, put in place whole or not at all.
 */
#include "stagedtree.h"

#include <tools/common/quotedtext.h>
#include <tools/common/stopcleanup.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{
using quotedtext::Escaped;

std::string FolderOf(const std::string &szPath)
{
	const std::size_t uSlash = szPath.find_last_of('/');
	if (uSlash == std::string::npos)
		return ".";
	return uSlash == 0 ? "/" : szPath.substr(0, uSlash);
}

/* The mode a plain create gives: 0666 less the umask, which is read once. */
mode_t FileMode()
{
	const mode_t uMask = umask(0);
	umask(uMask);
	return 0666 & ~uMask;
}

/* Writes all of szBytes to fd; false with errno set. */
bool WriteAll(int fd, const std::string &szBytes)
{
	std::size_t done = 0;
	while (done < szBytes.size())
	{
		ssize_t n = write(fd, szBytes.data() + done, szBytes.size() - done);
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
		{
			if (n == 0)
				errno = EIO;
			return false;
		}
		done += static_cast<std::size_t>(n);
	}
	return true;
}

/* "; 3 temporaries and 1 folder it made could not be removed", or nothing. */
std::string LeftBehind(const stopcleanup::structTreeLeft &left, bool bFolders)
{
	std::string s;
	auto Count = [](std::size_t n, const char *szOne, const char *szMany) {
		return std::to_string(n) + " " + (n == 1 ? szOne : szMany);
	};
	if (left.uFiles > 0)
		s = Count(left.uFiles, "temporary ", "temporaries ") + kTemporaryName;
	if (bFolders && left.uDirectories > 0)
		s += (s.empty() ? "" : " and ") + Count(left.uDirectories, "folder", "folders") + " it made";
	return s.empty() ? s : "; " + s + " could not be removed";
}
} // namespace

std::string SystemError(const std::string &szWhat, const std::string &szPath, int iError)
{
	return szWhat + " " + Escaped(szPath) + ": " + std::strerror(iError);
}

bool IsDirectory(const std::string &szPath)
{
	struct stat st;
	return stat(szPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string TemporaryBeside(const std::string &szPath) { return FolderOf(szPath) + "/" + kTemporaryName; }

StagedTree::StagedTree() : uFileMode(FileMode()) {}

StagedTree::~StagedTree()
{
	if (!bCommitted)
		TakeBack();
}

void StagedTree::CheckWritable(const std::string &szDir)
{
	if (toMake.count(szDir) || writable.count(szDir))
		return;
	/* As root the permission bits do not stop a write, a read-only mount does:
	 * access tells both. */
	if (access(szDir.c_str(), W_OK | X_OK) != 0)
		throw Failure{SystemError("cannot write into the directory", szDir)};
	writable.insert(szDir);
}

void StagedTree::CheckDir(const std::string &szPath)
{
	struct stat st;
	if (lstat(szPath.c_str(), &st) == 0)
	{
		/* A link to a folder serves as the folder. */
		if (S_ISDIR(st.st_mode) || (S_ISLNK(st.st_mode) && IsDirectory(szPath)))
			return;
		throw Failure{Escaped(szPath) + " exists and is not a directory"};
	}
	if (errno != ENOENT)
		throw Failure{SystemError("cannot make the directory", szPath)};
	CheckWritable(FolderOf(szPath));
	toMake.insert(szPath);
	uPathBytes += szPath.size();
}

void StagedTree::CheckFile(const std::string &szPath)
{
	struct stat st;
	if (lstat(szPath.c_str(), &st) == 0)
	{
		if (S_ISDIR(st.st_mode))
			throw Failure{SystemError("cannot write", szPath, EISDIR)};
		/* The new file replaces what is there: a pipe or a device would be
		 * removed, not written. */
		if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
			throw Failure{"cannot write " + Escaped(szPath) + ": not a regular file"};
	}
	else if (errno != ENOENT)
		throw Failure{SystemError("cannot write", szPath)};
	CheckWritable(FolderOf(szPath));
	++uFiles;
	uPathBytes += TemporaryBeside(szPath).size();
}

void StagedTree::Reserve() const
{
	if (!stopcleanup::ReserveTree(uFiles + toMake.size(), uPathBytes))
		throw Failure{"cannot set memory aside for the clean-up of " + std::to_string(uFiles) + " files"};
}

void StagedTree::MakeDir(const std::string &szPath)
{
	if (!toMake.count(szPath))
		return; /* there before the run: used as it is */
	{
		stopcleanup::StopHold hold;
		if (mkdir(szPath.c_str(), 0777) == 0)
		{
			if (stopcleanup::RegisterTreeDirectory(szPath.c_str()) >= 0)
				return;
			rmdir(szPath.c_str());
			throw Failure{"cannot make the directory " + Escaped(szPath) + ": more than the run set room aside for"};
		}
	}
	/* Made meanwhile by someone else: used, and not the run's to remove. */
	if (errno == EEXIST && IsDirectory(szPath))
		return;
	if (errno == EEXIST)
		throw Failure{Escaped(szPath) + " exists and is not a directory"};
	throw Failure{SystemError("cannot make the directory", szPath)};
}

void StagedTree::WriteFile(const std::string &szPath, const std::string &szBytes)
{
	std::string szTemporary = TemporaryBeside(szPath);
	int fd;
	long lEntry = -1;
	{
		/* Registered as it is made: a stop in between would leave it behind. */
		stopcleanup::StopHold hold;
		fd = mkostemp(&szTemporary[0], O_CLOEXEC);
		if (fd >= 0 && (lEntry = stopcleanup::RegisterTreeFile(szTemporary.c_str())) < 0)
		{
			unlink(szTemporary.c_str());
			close(fd);
			throw Failure{"cannot write " + Escaped(szPath) + ": more files than the run set room aside for"};
		}
	}
	if (fd < 0)
		throw Failure{SystemError("cannot write", szPath)};
	if (!WriteAll(fd, szBytes) || fchmod(fd, uFileMode) != 0)
	{
		const int iError = errno;
		close(fd);
		throw Failure{SystemError("cannot write", szPath, iError)};
	}
	if (close(fd) != 0)
		throw Failure{SystemError("cannot write", szPath)};
	staged.push_back({szTemporary, szPath, lEntry});
}

void StagedTree::Commit()
{
	stopcleanup::StopHold hold;
	for (std::size_t i = 0; i < staged.size(); ++i)
	{
		if (std::rename(staged[i].szTemporary.c_str(), staged[i].szTarget.c_str()) == 0)
		{
			stopcleanup::ForgetTreeEntry(staged[i].lEntry);
			continue;
		}
		std::string szMessage = "cannot put " + Escaped(staged[i].szTarget) + " in place: " + std::strerror(errno);
		szMessage += "; the " + std::to_string(i) + " files before it are in place, it and the " +
					 std::to_string(staged.size() - i - 1) + " after it are as they were";
		/* The folders that hold files now in place stay. */
		szMessage += LeftBehind(stopcleanup::RemoveTree(), false);
		bCommitted = true;
		throw Failure{szMessage};
	}
	stopcleanup::ForgetTree();
	bCommitted = true;
}

std::string StagedTree::TakeBack()
{
	stopcleanup::StopHold hold;
	return LeftBehind(stopcleanup::RemoveTree(), true);
}
