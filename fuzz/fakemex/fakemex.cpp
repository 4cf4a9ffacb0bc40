// The harness's MEX layer (see mex.h).
#include "mex.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>

namespace
{
struct structAllocation
{
	void *ptr;
	bool bArray;
};
std::vector<structAllocation> &Allocations()
{
	static std::vector<structAllocation> theAllocations;
	return theAllocations;
}
size_t Elements(const mxArray *a) { return a->m * a->n; }
} // namespace

void *fakemex::Track(void *ptr, bool bArray)
{
	Allocations().push_back({ptr, bArray});
	return ptr;
}

// Deletes each tracked array and frees each tracked string, then empties the list. Deleting an
// mxArray does not delete the arrays its fieldValues point to, so each of those must be tracked on
// its own.
void fakemex::ReleaseCallMemory()
{
	for (const structAllocation &x : Allocations())
	{
		if (x.bArray)
			delete static_cast<mxArray *>(x.ptr);
		else
			free(x.ptr);
	}
	Allocations().clear();
}

bool mxIsStruct(const mxArray *a) { return a->ecClass == mxSTRUCT_CLASS; }
bool mxIsChar(const mxArray *a) { return a->ecClass == mxCHAR_CLASS; }
bool mxIsNumeric(const mxArray *a)
{
	// Any class other than struct, char or unknown counts as numeric, so mxSINGLE_CLASS and
	// mxUINT8_CLASS both pass.
	return a->ecClass != mxSTRUCT_CLASS && a->ecClass != mxCHAR_CLASS && a->ecClass != mxUNKNOWN_CLASS;
}
bool mxIsDouble(const mxArray *a) { return a->ecClass == mxDOUBLE_CLASS; }
bool mxIsComplex(const mxArray *a) { return a->bComplex; }
bool mxIsSparse(const mxArray *a) { return a->bSparse; }
int mxGetNumberOfFields(const mxArray *a) { return int(a->fieldNames.size()); }
size_t mxGetNumberOfElements(const mxArray *a) { return Elements(a); }
size_t mxGetM(const mxArray *a) { return a->m; }
size_t mxGetN(const mxArray *a) { return a->n; }

mxArray *mxGetField(const mxArray *a, size_t uIndex, const char *szName)
{
	if (!mxIsStruct(a) || uIndex >= Elements(a))
		return nullptr;
	auto it = std::find(a->fieldNames.begin(), a->fieldNames.end(), szName);
	if (it == a->fieldNames.end())
		return nullptr;
	// Values are stored record by record. With 4 fields, record 1's field at index 2 is element 1
	// * 4 + 2 = 6.
	return a->fieldValues[uIndex * a->fieldNames.size() + size_t(it - a->fieldNames.begin())];
}

double *mxGetPr(const mxArray *a)
{
	/* MATLAB gives no data pointer for an empty array. */
	return a->values.empty() ? nullptr : const_cast<double *>(a->values.data());
}

char *mxArrayToString(const mxArray *a)
{
	if (!mxIsChar(a))
		return nullptr;
	// Copies the terminating NUL too, so an empty szText yields a one-byte "" string.
	char *sz = static_cast<char *>(malloc(a->szText.size() + 1));
	memcpy(sz, a->szText.c_str(), a->szText.size() + 1);
	return static_cast<char *>(fakemex::Track(sz, false));
}

void mxFree(void *ptr)
{
	if (ptr == nullptr)
		return;
	std::vector<structAllocation> &all = Allocations();
	auto it = std::find_if(all.begin(), all.end(), [ptr](const structAllocation &x) { return x.ptr == ptr; });
	// Aborts on a pointer the layer never handed out, on one already freed, and on an mxArray,
	// which mxFree must not release.
	if (it == all.end() || it->bArray)
		abort(); /* MATLAB would fault on a pointer it never gave out */
	free(ptr);
	// Dropping the record keeps ReleaseCallMemory from freeing the block a second time.
	all.erase(it);
}

mxArray *mxCreateNumericMatrix(mwSize m, mwSize n, mxClassID ecClass, mxComplexity ecComplexity)
{
	mxArray *a = new mxArray;
	a->ecClass = ecClass;
	a->bComplex = ecComplexity == mxCOMPLEX;
	a->m = m;
	a->n = n;
	// Only doubles get storage, so other classes keep values empty and mxGetPr returns nullptr for
	// them.
	if (ecClass == mxDOUBLE_CLASS)
		a->values.assign(m * n, 0.0);
	return static_cast<mxArray *>(fakemex::Track(a, true));
}

// Throws to the harness's catch, skipping the rest of the gateway's call.
void mexErrMsgTxt(const char *szMessage) { throw fakemex::structMexError{szMessage}; }

int mexPrintf(const char *, ...) { return 0; }
