/*
 * classapilibrary.h
 *
 * Base vocabulary of the TAV API library and of all generated code: the result
 * codes, byte-order codes, exact-width scalar type names, the pntr_ pointer
 * type names, the 64-bit records and the small utility class classAPILibrary.
 */
#ifndef CLASSAPILIBRARY_H
#define CLASSAPILIBRARY_H

#include <stdint.h>
#include <stdio.h>

typedef enum enAPIReturnCodes
{
	ecAPIFunctionSuccessful = 0,
	ecAPIFunctionFailed = 1,
	ecAPIFunctionLastReturnCode = 2
} enAPIReturnCodes;

typedef enum enAPIEndianCodes
{
	ecLittleEndian = 0,
	ecBigEndian = 1,
	ecLastEndianCode = 2
} enAPIEndianCodes;

/* Exact widths on every build: a DWORD is 32 bits even where long is 64. */
typedef uint8_t apiBYTE;
typedef uint16_t apiWORD;
typedef uint32_t apiDWORD;
typedef uint8_t apiBOOL;
typedef char *apiSTRING;
typedef apiBYTE *apiPHYSICALADDRESS;

typedef apiBYTE *pntr_apiBYTE;
typedef apiWORD *pntr_apiWORD;
typedef apiDWORD *pntr_apiDWORD;
typedef apiBOOL *pntr_apiBOOL;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

/* 64-bit values seen as halves, most significant part first. */
typedef struct tagQWORD
{
	apiDWORD dwMSDWord;
	apiDWORD dwLSDWord;
} tagQWORD, *pntr_tagQWORD;

typedef struct tagQWORDPACKEDWORDFORMAT
{
	apiWORD dwMSDWordUpperWord;
	apiWORD dwMSDWordLowerWord;
	apiWORD dwLSDWordUpperWord;
	apiWORD dwLSDWordLowerWord;
} tagQWORDPACKEDWORDFORMAT, *pntr_tagQWORDPACKEDWORDFORMAT;

typedef struct tagQWORDPACKEDBYTEFORMAT
{
	apiBYTE dwMSDWordUpperWordUpperByte;
	apiBYTE dwMSDWordUpperWordLowerByte;
	apiBYTE dwMSDWordLowerWordUpperByte;
	apiBYTE dwMSDWordLowerWordLowerByte;
	apiBYTE dwLSDWordUpperWordUpperByte;
	apiBYTE dwLSDWordUpperWordLowerByte;
	apiBYTE dwLSDWordLowerWordUpperByte;
	apiBYTE dwLSDWordLowerWordLowerByte;
} tagQWORDPACKEDBYTEFORMAT, *pntr_tagQWORDPACKEDBYTEFORMAT;

static_assert(sizeof(apiDWORD) == 4, "apiDWORD must be 32 bits");
static_assert(sizeof(tagQWORD) == 8 && sizeof(tagQWORDPACKEDWORDFORMAT) == 8 &&
			  sizeof(tagQWORDPACKEDBYTEFORMAT) == 8, "64-bit records are 8 bytes");

#define CNSTclassAPILibraryREVISIONLEVEL "REV-20010116153400"

class classAPILibrary
{
public:
	char szRevisionLevel[256];

	classAPILibrary();
	classAPILibrary(void *ptrArgument0, void *ptrArgument1);
	~classAPILibrary();

	enAPIReturnCodes ReportRevisionLevel();
	enAPIReturnCodes ShowPinwheel();
	void GenerateGaussian(double *ptrGuass1, double *ptrGuass2);
	FILE *FileFind(const char *filename, const char *mode);
	enAPIReturnCodes SubmitJob(const char *szJobStatement);
};

typedef classAPILibrary *pntr_classAPILibrary;

#endif
