// MFC base classes of the stand-in.
#include "afx.h"

#include <stdio.h>
#include <string.h>

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass *pBaseClass) const
{
	// Walks the base-class chain from this class up to the root, so a class also counts as derived
	// from itself.
	for (const CRuntimeClass *pClass = this; pClass != NULL; pClass = pClass->m_pBaseClass)
		if (pClass == pBaseClass)
			return TRUE;
	return FALSE;
}

// Root entry of the chain: its base is NULL, and schema 0xFFFF makes IsSerializable report FALSE
// for it.
const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF,
											 NULL, NULL};

CRuntimeClass *CObject::GetRuntimeClass() const
{
	return RUNTIME_CLASS(CObject);
}

CObject::~CObject() {}

void CObject::Serialize(CArchive &) {}

void CObject::AssertValid() const {}

void CObject::Dump(CDumpContext &) const {}

BOOL CObject::IsKindOf(const CRuntimeClass *pClass) const
{
	// A NULL class gives FALSE instead of walking the chain.
	return pClass != NULL && GetRuntimeClass()->IsDerivedFrom(pClass);
}

BOOL CObject::IsSerializable() const
{
	return GetRuntimeClass()->m_wSchema != 0xFFFF;
}

IMPLEMENT_DYNAMIC(CException, CObject)

CException::CException() : m_bAutoDelete(TRUE) {}

CException::CException(BOOL bAutoDelete) : m_bAutoDelete(bAutoDelete) {}

CException::~CException() {}

void CException::Delete()
{
	// The exception deletes itself only when auto-delete is set, which the default constructor
	// turns on.
	if (m_bAutoDelete)
		delete this;
}

// The base class has no message to give: it empties the buffer, zeroes the help context and
// returns FALSE.
BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
	if (pnHelpContext != NULL)
		*pnHelpContext = 0;
	if (lpszError != NULL && nMaxError != 0)
		lpszError[0] = '\0';
	return FALSE;
}

int CException::ReportError(UINT, UINT)
{
	TCHAR szMessage[512];
	// When no message is available, the fixed text is printed instead. IDOK is returned either
	// way.
	if (!GetErrorMessage(szMessage, sizeof(szMessage), NULL))
		strcpy(szMessage, "No error message is available.");
	fprintf(stderr, "%s\n", szMessage);
	fflush(stderr);
	return IDOK;
}
