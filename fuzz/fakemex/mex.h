/*
 * mex.h - a small MEX layer of the mexgateway harness's own, so that the
 * gateway's argument checks run outside Octave: arrays are doubles (real or
 * complex, full or sparse, any M x N), character rows, other numeric classes
 * and 1 x K structures with named fields.
 *
 * As in MATLAB, mexErrMsgTxt ends the call (here by throwing
 * fakemex::structMexError, which the harness catches), and everything the
 * call allocated through this layer is released when it ends
 * (fakemex::ReleaseCallMemory), so an error raised between an allocation and
 * its mxFree leaks nothing.
 */
#ifndef FUZZ_FAKEMEX_MEX_H
#define FUZZ_FAKEMEX_MEX_H

#include <stddef.h>

#include <string>
#include <utility>
#include <vector>

typedef size_t mwSize;
typedef enum
{
	mxUNKNOWN_CLASS = 0,
	mxSTRUCT_CLASS,
	mxCHAR_CLASS,
	mxDOUBLE_CLASS,
	mxSINGLE_CLASS,
	mxUINT8_CLASS,
	mxUINT16_CLASS,
	mxUINT32_CLASS
} mxClassID;
typedef enum
{
	mxREAL = 0,
	mxCOMPLEX = 1
} mxComplexity;

struct mxArray
{
	mxClassID ecClass = mxDOUBLE_CLASS;
	bool bComplex = false;
	bool bSparse = false;
	size_t m = 0, n = 0;
	std::vector<double> values;	  /* m * n elements of a double (real parts) */
	std::vector<unsigned char> raw; /* the bytes of another numeric class */
	std::string szText;			  /* a character row */
	std::vector<std::string> fieldNames;
	std::vector<mxArray *> fieldValues; /* K records of fieldNames.size() values */
};

namespace fakemex
{
struct structMexError
{
	std::string szMessage;
};
/* Every array and string allocated through the layer since the last release. */
void *Track(void *ptr, bool bArray);
void ReleaseCallMemory();
} // namespace fakemex

bool mxIsStruct(const mxArray *a);
bool mxIsChar(const mxArray *a);
bool mxIsNumeric(const mxArray *a);
bool mxIsDouble(const mxArray *a);
bool mxIsComplex(const mxArray *a);
bool mxIsSparse(const mxArray *a);
int mxGetNumberOfFields(const mxArray *a);
size_t mxGetNumberOfElements(const mxArray *a);
size_t mxGetM(const mxArray *a);
size_t mxGetN(const mxArray *a);
mxArray *mxGetField(const mxArray *a, size_t uIndex, const char *szName);
double *mxGetPr(const mxArray *a);
char *mxArrayToString(const mxArray *a);
void mxFree(void *ptr);
mxArray *mxCreateNumericMatrix(mwSize m, mwSize n, mxClassID ecClass, mxComplexity ecComplexity);
[[noreturn]] void mexErrMsgTxt(const char *szMessage);
int mexPrintf(const char *szFormat, ...);

#endif
