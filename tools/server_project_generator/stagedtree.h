/*
 * stagedtree.h - taskloom's tree, put in place whole or not at all.
 *
 * The tree is walked twice. The checking walk hands every folder and file
 * to CheckDir and CheckFile, which refuse what is in the way before anything
 * is made: a file or anything else where a folder must be, a folder or a
 * special file where a file goes, a folder that cannot be written into (for
 * each folder still to be made, the deepest one that exists on the way; for
 * each file, its folder). A link where a file goes is fine: the new file
 * replaces the link, it never writes through it.
 *
 * The writing walk makes each missing folder and writes each file to a
 * temporary beside its target, with the mode a plain create gives under the
 * user's umask. Commit then renames every temporary into place, the stop
 * signals held throughout, so a stop leaves the old tree or the whole new
 * one. Until then the stop handler (tools/common/stopcleanup.h) knows every
 * temporary and every folder the run made, and a failure takes them back
 * (TakeBack), so a run that fails or is stopped leaves the tree as it was.
 * Only a rename can still fail halfway, on a fault the checks could not see;
 * its message tells how many files are already the new ones.
 */
#ifndef TOOLS_SERVER_PROJECT_GENERATOR_STAGEDTREE_H
#define TOOLS_SERVER_PROJECT_GENERATOR_STAGEDTREE_H

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

/* A failure with its one line for standard error. */
struct Failure
{
	std::string szMessage;
};

/* szWhat, the path and the reason iError (errno by default) gives. */
std::string SystemError(const std::string &szWhat, const std::string &szPath, int iError = errno);

/* Whether szPath is a folder, or a link to one. */
bool IsDirectory(const std::string &szPath);

/* The name a temporary is made from (mkostemp fills the X's): hidden, and
 * unlike any name taskloom generates. */
inline constexpr char kTemporaryName[] = ".taskloom.XXXXXX";

/* The temporary's pattern for szPath: in the same folder. */
std::string TemporaryBeside(const std::string &szPath);

class StagedTree
{
public:
	StagedTree();
	/* A tree not committed is taken back. */
	~StagedTree();
	StagedTree(const StagedTree &) = delete;
	StagedTree &operator=(const StagedTree &) = delete;

	/* The checking walk, parents before what they hold; paths are absolute. */
	void CheckDir(const std::string &szPath);
	void CheckFile(const std::string &szPath);

	/* Between the walks: room for the stop handler to know the whole run. */
	void Reserve() const;

	/* The writing walk, in the same order. */
	void MakeDir(const std::string &szPath);
	void WriteFile(const std::string &szPath, const std::string &szBytes);

	/* Every file into place, under one hold of the stop signals. */
	void Commit();

	/* Removes every temporary and every folder the run made (deepest first);
	 * the text to add to the failure's line when some could not be removed. */
	std::string TakeBack();

private:
	struct structStaged
	{
		std::string szTemporary;
		std::string szTarget;
		long lEntry; /* in the stop handler's tree registry */
	};

	void CheckWritable(const std::string &szDir);

	mode_t uFileMode;						/* 0666 less the umask */
	std::unordered_set<std::string> toMake;	/* folders the checking walk found missing */
	std::unordered_set<std::string> writable; /* existing folders found writable */
	std::size_t uFiles = 0;
	std::size_t uPathBytes = 0; /* of every temporary's and new folder's path */
	std::vector<structStaged> staged;
	bool bCommitted = false;
};

#endif
