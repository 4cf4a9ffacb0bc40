/*
 * classobject.h
 *
 * classObject is the base of every device class: a revision text, a name
 * and an identifier text, a build banner, and the saving and loading of the
 * object's image to an archive file (kept open from construction to
 * destruction) or to a checkpoint file (opened and closed in each call).
 *
 * The image is the object's layout on the 32-bit target, in this machine's
 * byte order, written and read field by field: revision (16 bytes), name
 * (32), identifier (32), a 4-byte stream slot, wObjectSize (4), a 4-byte
 * dispatch slot; a test vector adds its test name (256), number (4) and
 * payload pointer (4), 356 bytes in all. The two slots are written as zero
 * and ignored on load; a load never changes wObjectSize or the archive
 * stream, and ends every text inside its array. wObjectSize decides how many
 * bytes of the image move (at most the class's layout); classes that do not
 * set it (classObject itself, the device classes) have an empty image.
 *
 * classTestVector is a named, numbered test record with an untyped payload
 * pointer that the class never dereferences.
 */
#ifndef CLASSOBJECT_H
#define CLASSOBJECT_H

#include <include/common/classapilibrary.h>

#include <stdio.h>

typedef struct structInstantiationAttributes
{
	/* Path of the archive file to create; empty for none. */
	char szArchivePath[256];
} structInstantiationAttributes, *pntr_structInstantiationAttributes;

class classObject
{
public:
	char szRevisionLevel[16];
	char szName[32];
	char szGUID[32];
	FILE *fpFile;
	apiDWORD wObjectSize;

	classObject();
	classObject(pntr_structInstantiationAttributes ptrInstantiationAttributes);
	~classObject();

	/* The object owns its archive stream. */
	classObject(const classObject &) = delete;
	classObject &operator=(const classObject &) = delete;

	virtual void ReportRevisionLevel(char *szString);
	virtual void Update(char *szUpdateURL);
	virtual void Archive();
	virtual void Restore();
	virtual void DownloadCheckpoint(char *szFilename);
	virtual void UploadCheckpoint(char *szFilename);
};

typedef classObject *pntr_classObject;

class classTestVector : public classObject
{
public:
	char szTestName[256];
	apiDWORD dwNumber;
	void *ptrPayload;

	classTestVector(pntr_structInstantiationAttributes ptrInstantiationAttributes);
	/* A test name longer than 255 characters is cut to 255. */
	classTestVector(char *szTestName, apiDWORD dwNumber, void *ptrPayload,
					pntr_structInstantiationAttributes ptrInstantiationAttributes);
	~classTestVector();
};

typedef classTestVector *pntr_classTestVector;

#endif
