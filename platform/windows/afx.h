/*
 * afx.h - stand-in for the MFC base classes the host code uses, on Linux.
 *
 * CObject with run-time class information: a class declared with
 * DECLARE_DYNAMIC / IMPLEMENT_DYNAMIC carries a CRuntimeClass record with
 * its name, size and base; GetRuntimeClass, IsKindOf and RUNTIME_CLASS work
 * as in MFC. No dynamic creation and no serialization (schema 0xFFFF):
 * Serialize, AssertValid and Dump are the empty defaults, in MFC's slot
 * order after GetRuntimeClass and the destructor.
 *
 * CException with MFC's auto-delete flag: an exception made with new keeps
 * the flag TRUE (the default) and is released by its catcher with Delete();
 * one made with FALSE (on the stack, say) is left alone by Delete.
 * GetErrorMessage of the base has no text: it empties a buffer that has room
 * and returns FALSE. ReportError writes the text (or "No error message is
 * available.") to stderr, in place of a message box, and returns IDOK.
 *
 * CString: a small owned, terminated character string (ANSI build).
 */
#ifndef PLATFORM_WINDOWS_AFX_H
#define PLATFORM_WINDOWS_AFX_H

#include "windows.h"

#include <string>

class CObject;
class CArchive;
class CDumpContext;

struct CRuntimeClass
{
	LPCSTR m_lpszClassName;
	int m_nObjectSize;
	UINT m_wSchema;						  /* 0xFFFF: not serializable */
	CObject *(*m_pfnCreateObject)();	  /* NULL: no dynamic creation */
	const CRuntimeClass *m_pBaseClass;	  /* NULL only for CObject */

	BOOL IsDerivedFrom(const CRuntimeClass *pBaseClass) const;
};

#define RUNTIME_CLASS(class_name) (const_cast<CRuntimeClass *>(&class_name::class##class_name))

#define DECLARE_DYNAMIC(class_name)                                                              \
public:                                                                                          \
	static const CRuntimeClass class##class_name;                                                \
	virtual CRuntimeClass *GetRuntimeClass() const override;

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                           \
	const CRuntimeClass class_name::class##class_name = {                                        \
		#class_name, static_cast<int>(sizeof(class_name)), 0xFFFF, NULL,                         \
		&base_class_name::class##base_class_name};                                               \
	CRuntimeClass *class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

class CObject
{
public:
	virtual CRuntimeClass *GetRuntimeClass() const;
	virtual ~CObject();
	virtual void Serialize(CArchive &ar);
	virtual void AssertValid() const;
	virtual void Dump(CDumpContext &dc) const;

	BOOL IsKindOf(const CRuntimeClass *pClass) const;
	BOOL IsSerializable() const;

	static const CRuntimeClass classCObject;

protected:
	CObject() {}

private:
	CObject(const CObject &) = delete;
	CObject &operator=(const CObject &) = delete;
};

class CException : public CObject
{
	DECLARE_DYNAMIC(CException)

public:
	CException();
	explicit CException(BOOL bAutoDelete);
	virtual ~CException();

	/* Releases an exception made on the heap (auto-delete TRUE). */
	void Delete();

	virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL);
	virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);

	BOOL m_bAutoDelete;
};

class CString
{
public:
	CString() {}
	CString(LPCTSTR lpsz) : m_str(lpsz != NULL ? lpsz : "") {}
	CString(const CString &other) = default;
	CString &operator=(const CString &other) = default;
	CString &operator=(LPCTSTR lpsz)
	{
		m_str = lpsz != NULL ? lpsz : "";
		return *this;
	}
	CString &operator+=(LPCTSTR lpsz)
	{
		if (lpsz != NULL)
			m_str += lpsz;
		return *this;
	}

	operator LPCTSTR() const { return m_str.c_str(); }
	int GetLength() const { return static_cast<int>(m_str.size()); }
	BOOL IsEmpty() const { return m_str.empty(); }
	void Empty() { m_str.clear(); }
	TCHAR GetAt(int nIndex) const { return m_str.at(static_cast<size_t>(nIndex)); }

	friend bool operator==(const CString &a, LPCTSTR b) { return a.m_str == (b != NULL ? b : ""); }
	friend bool operator!=(const CString &a, LPCTSTR b) { return !(a == b); }

private:
	std::string m_str;
};

#endif
