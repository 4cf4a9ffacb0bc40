// MFC and Windows stand-in pieces: run-time classes, exceptions, CString,
// wsprintfA.
#include <gtest/gtest.h>

#include <afx.h>
#include <windows.h>

#include <string>

namespace
{
// DYNAMIC gives CSample a run-time class that has a name and a base but no create function, so the
// class is not serializable.
class CSample : public CObject
{
	DECLARE_DYNAMIC(CSample)

public:
	CSample() {}
};
IMPLEMENT_DYNAMIC(CSample, CObject)

class CSampleException : public CException
{
	DECLARE_DYNAMIC(CSampleException)

public:
	explicit CSampleException(BOOL bAutoDelete, bool *pbDestroyed)
		: CException(bAutoDelete), m_pbDestroyed(pbDestroyed)
	{
	}
	// Sets the caller's flag, so tests can see exactly when Delete or scope exit destroys the
	// object.
	~CSampleException() { *m_pbDestroyed = true; }

	bool *m_pbDestroyed;
};
IMPLEMENT_DYNAMIC(CSampleException, CException)
} // namespace

TEST(AfxRuntimeClass, NamesBasesAndKinds)
{
	CSample sample;
	CRuntimeClass *pClass = sample.GetRuntimeClass();
	EXPECT_STREQ(pClass->m_lpszClassName, "CSample");
	EXPECT_EQ(pClass->m_pBaseClass, RUNTIME_CLASS(CObject));
	EXPECT_EQ(pClass->m_nObjectSize, static_cast<int>(sizeof(CSample)));
	EXPECT_EQ(pClass->m_pfnCreateObject, nullptr);
	EXPECT_FALSE(sample.IsSerializable());
	EXPECT_TRUE(sample.IsKindOf(RUNTIME_CLASS(CSample)));
	EXPECT_TRUE(sample.IsKindOf(RUNTIME_CLASS(CObject)));
	EXPECT_FALSE(sample.IsKindOf(RUNTIME_CLASS(CException)));
	EXPECT_EQ(RUNTIME_CLASS(CObject)->m_pBaseClass, nullptr);
	EXPECT_STREQ(RUNTIME_CLASS(CObject)->m_lpszClassName, "CObject");

	// Through a base pointer the most derived class answers.
	bool bDestroyed = false;
	// Allocated with auto-delete TRUE, so Delete destroys it through the base pointer.
	CException *pException = new CSampleException(TRUE, &bDestroyed);
	EXPECT_STREQ(pException->GetRuntimeClass()->m_lpszClassName, "CSampleException");
	EXPECT_STREQ(pException->GetRuntimeClass()->m_pBaseClass->m_lpszClassName, "CException");
	EXPECT_TRUE(pException->IsKindOf(RUNTIME_CLASS(CObject)));
	pException->Delete();
	EXPECT_TRUE(bDestroyed);
}

TEST(AfxException, DeleteHonoursTheAutoDeleteFlag)
{
	bool bDestroyed = false;
	{
		// With auto-delete FALSE, Delete leaves the object alone; it is destroyed only when the
		// block ends.
		CSampleException onStack(FALSE, &bDestroyed);
		onStack.Delete();
		EXPECT_FALSE(bDestroyed);
	}
	EXPECT_TRUE(bDestroyed);

	// A default-constructed CException auto-deletes.
	CException plain;
	EXPECT_TRUE(plain.m_bAutoDelete);
	bDestroyed = false;
	try
	{
		// Thrown as a pointer, the handler owns the object and must call Delete on it.
		throw new CSampleException(TRUE, &bDestroyed);
	}
	catch (CException *pCaught)
	{
		pCaught->Delete();
	}
	EXPECT_TRUE(bDestroyed);
}

TEST(AfxException, BaseHasNoMessage)
{
	CException e(FALSE);
	char szBuffer[8] = "XXXXXXX";
	UINT nHelp = 77;
	// The base class has no message: it returns FALSE, empties the buffer and sets the help ID to
	// 0.
	EXPECT_FALSE(e.GetErrorMessage(szBuffer, sizeof(szBuffer), &nHelp));
	EXPECT_STREQ(szBuffer, "");
	EXPECT_EQ(nHelp, 0u);
	char szUntouched[4] = "abc";
	// A zero-size buffer is never written.
	EXPECT_FALSE(e.GetErrorMessage(szUntouched, 0));
	EXPECT_STREQ(szUntouched, "abc");

	testing::internal::CaptureStderr();
	// ReportError falls back to a fixed text on stderr and returns IDOK.
	EXPECT_EQ(e.ReportError(), IDOK);
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "No error message is available.\n");
}

TEST(AfxString, HoldsItsOwnCopy)
{
	char szSource[] = "Send";
	CString str(szSource);
	// CString keeps its own copy, so changing the source afterwards has no effect.
	szSource[0] = 'X';
	EXPECT_STREQ(static_cast<LPCTSTR>(str), "Send");
	EXPECT_EQ(str.GetLength(), 4);
	EXPECT_TRUE(str == "Send");
	CString copy = str;
	copy += " timeout";
	EXPECT_TRUE(copy == "Send timeout");
	EXPECT_TRUE(str == "Send");
	// Assigning NULL empties the string instead of failing.
	copy = static_cast<LPCTSTR>(NULL);
	EXPECT_TRUE(copy.IsEmpty());
	EXPECT_TRUE(CString() == "");
}

TEST(WindowsWsprintf, FormatsAndStopsAt1024Bytes)
{
	char szOut[2048];
	// The result is the length without the terminator: "Receive error #10054" is 7 + 1 + 5 + 1 + 1
	// + 5 = 20.
	EXPECT_EQ(wsprintfA(szOut, "%s error #%d", "Receive", 10054), 20);
	EXPECT_STREQ(szOut, "Receive error #10054");
	EXPECT_EQ(wsprintf(szOut, "%s error", "Close"), 11);
	EXPECT_STREQ(szOut, "Close error");

	std::string sLong(1500, 'a');
	memset(szOut, 'Z', sizeof(szOut));
	// Output stops at 1023 characters plus a terminator, so byte 1024 keeps its 'Z'.
	EXPECT_EQ(wsprintfA(szOut, "%s", sLong.c_str()), 1023);
	EXPECT_EQ(strlen(szOut), 1023u);
	EXPECT_EQ(szOut[1024], 'Z');
}
