/*
 * classuserobject.cpp
 *
 * The user element of OBJECT vectors: a banner and revision text; display and
 * compare are hooks that a user element type fills in and do nothing here.
 */
#include <include/common/classuserobject.h>

#include <string.h>

classUserObject::classUserObject()
{
}

classUserObject::~classUserObject()
{
}

enAPIReturnCodes classUserObject::ReportRevisionLevel()
{
	printf("This TAV API Library was last built on %s at %s\n", __DATE__, __TIME__);
	strcpy(szRevisionLevel, CNSTclassAPILibraryREVISIONLEVEL);
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classUserObject::Display()
{
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classUserObject::Compare(classUserObject *ptrCompareElement)
{
	(void)ptrCompareElement;
	return ecAPIFunctionSuccessful;
}
