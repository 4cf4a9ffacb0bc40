/*
 * payloadfiles.h - the file work of the payload readers, shared by the
 * server library and the earlier one (whose payload layouts differ, but not
 * how they read, stage and write files): a payload file read at checked
 * offsets, buffers for its blobs, the staged output files of a split, and
 * the module file the platform loads.
 */
#ifndef LIBRARIES_SERVER_PAYLOADFILES_H
#define LIBRARIES_SERVER_PAYLOADFILES_H

#include <include/common/classapilibrary.h>

#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

namespace payloadfiles
{

/* A payload file open for reading, with its size; closed on scope exit. */
class classPayloadFile
{
public:
	FILE *fp = NULL;
	uint64_t qwSize = 0;

	bool Open(const char *szPath)
	{
		if (szPath == NULL)
			return false;
		/* Not blocking: opening a named pipe would otherwise wait for a
		 * writer before it could be refused. */
		int fd = open(szPath, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
		if (fd < 0)
			return false;
		struct stat theStat;
		if (fstat(fd, &theStat) != 0 || !S_ISREG(theStat.st_mode) ||
			fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 || (fp = fdopen(fd, "rb")) == NULL)
		{
			close(fd);
			return false;
		}
		qwSize = static_cast<uint64_t>(theStat.st_size);
		return true;
	}
	/* Reads exactly dwSize bytes at qwOffset; false for anything less. */
	bool ReadAt(uint64_t qwOffset, void *ptrBuffer, apiDWORD dwSize)
	{
		if (qwOffset + dwSize > qwSize)
			return false;
		if (fseeko(fp, static_cast<off_t>(qwOffset), SEEK_SET) != 0)
			return false;
		return dwSize == 0 || fread(ptrBuffer, 1, dwSize, fp) == dwSize;
	}
	~classPayloadFile()
	{
		if (fp != NULL)
			fclose(fp);
	}
};

/* A zeroed buffer of dwSize bytes; an empty blob gets a usable one-byte
 * buffer, so an entry with an empty blob still caches. */
inline void *AllocateBlob(apiDWORD dwSize)
{
	return calloc(dwSize == 0 ? 1 : dwSize, 1);
}

/* Reads exactly dwSize bytes from the start of a file into a new buffer;
 * with bWholeFile the file must hold exactly that many bytes. */
inline bool ReadFileStart(const char *szPath, apiDWORD dwSize, bool bWholeFile, std::vector<apiBYTE> *ptrBytes)
{
	classPayloadFile theFile;
	if (!theFile.Open(szPath))
		return false;
	if (bWholeFile && theFile.qwSize != dwSize)
		return false;
	/* A size from a header is no promise: allocate only what the file holds. */
	if (theFile.qwSize < dwSize)
		return false;
	ptrBytes->assign(dwSize, 0);
	return theFile.ReadAt(0, ptrBytes->data(), dwSize);
}

/*
 * Output files of a split: each is written to a temporary file beside it and
 * renamed over it only when everything has been written, so a failed split
 * leaves no truncated file and no earlier file damaged.
 */
class classStagedFiles
{
public:
	bool Stage(const char *szPath, const void *ptrData, apiDWORD dwSize)
	{
		std::string szFinal(szPath);
		/* A symbolic link stays and its target is rewritten, as writing
		 * through the link would do; a device or a pipe is no file to
		 * replace by rename: it would be removed. */
		struct stat theStat;
		if (lstat(szPath, &theStat) == 0 && S_ISLNK(theStat.st_mode))
		{
			char *szReal = realpath(szPath, NULL);
			if (szReal != NULL)
			{
				szFinal = szReal;
				free(szReal);
			}
		}
		if (stat(szFinal.c_str(), &theStat) == 0 && !S_ISREG(theStat.st_mode))
			return false;
		size_t i = szFinal.find_last_of('/');
		std::string szDir = i == std::string::npos ? "." : (i == 0 ? "/" : szFinal.substr(0, i));
		std::string szTemp = szDir + "/.tavsplit.XXXXXX";
		std::vector<char> szTemplate(szTemp.begin(), szTemp.end());
		szTemplate.push_back('\0');
		int fd = mkstemp(szTemplate.data());
		if (fd < 0)
			return false;
		theStaged.push_back({szTemplate.data(), szFinal});
		mode_t uMask = umask(0);
		umask(uMask);
		bool bOk = fchmod(fd, 0666 & ~uMask) == 0;
		const char *p = static_cast<const char *>(ptrData);
		size_t dwLeft = dwSize;
		while (bOk && dwLeft > 0)
		{
			ssize_t n = write(fd, p, dwLeft);
			if (n < 0 && errno == EINTR)
				continue;
			if (n <= 0)
				bOk = false;
			else
			{
				p += n;
				dwLeft -= static_cast<size_t>(n);
			}
		}
		if (close(fd) != 0)
			bOk = false;
		return bOk;
	}
	bool Commit()
	{
		bool bOk = true;
		for (auto &f : theStaged)
			if (bOk && rename(f.first.c_str(), f.second.c_str()) == 0)
				f.first.clear();
			else
				bOk = false;
		return bOk;
	}
	~classStagedFiles()
	{
		for (auto &f : theStaged)
			if (!f.first.empty())
				unlink(f.first.c_str());
	}

private:
	std::vector<std::pair<std::string, std::string>> theStaged; /* temporary, final */
};

/* Writes the module where the platform loads it from; false when the file
 * cannot be written completely. */
inline bool WriteModuleFile(const char *szPath, const void *ptrModule, apiDWORD dwSize)
{
	FILE *fp = fopen(szPath, "wb");
	if (fp == NULL)
		return false;
	bool bOk = dwSize == 0 || fwrite(ptrModule, 1, dwSize, fp) == dwSize;
	if (fclose(fp) != 0)
		bOk = false;
	return bOk;
}

inline apiPHYSICALADDRESS Offset(apiPHYSICALADDRESS ptrBase, apiDWORD dwOffset)
{
	return reinterpret_cast<apiPHYSICALADDRESS>(reinterpret_cast<uintptr_t>(ptrBase) + dwOffset);
}


} // namespace payloadfiles

#endif
