/*
 * classuserobject.h
 *
 * The 256-byte user element of OBJECT vectors. Its size is the element size
 * of such vectors, so it holds nothing but its revision text.
 */
#ifndef CLASSUSEROBJECT_H
#define CLASSUSEROBJECT_H

#include <include/common/classapilibrary.h>

class classUserObject
{
public:
	char szRevisionLevel[256];

	classUserObject();
	~classUserObject();

	enAPIReturnCodes ReportRevisionLevel();
	enAPIReturnCodes Display();
	enAPIReturnCodes Compare(classUserObject *ptrCompareElement);
};

typedef classUserObject *pntr_classUserObject;

static_assert(sizeof(classUserObject) == 256, "an OBJECT element is 256 bytes");

#endif
