// System description files through the parser: the component, sub-component
// and embedded searches, parameter values from the positions they return, and
// the token and value helpers on the file's text.
#include <include/common/classapilibrary.h>

#include "fuzzsupport.h"

#include <cstring>
#include <string>

namespace
{
void Lookups(FILE *fp)
{
	classParser theParser;
	char szLine[256] = "";
	int32_t lwAt = theParser.FindSysComponent(fp, szLine, "ALPHA", 0);
	const char *parameters[] = {"CLOCK", "WIDTH", "NAME", "C"};
	for (const char *szParameter : parameters)
	{
		fseek(fp, lwAt, SEEK_SET);
		theParser.FindParameter(fp, szLine, szParameter, apiDWORD(lwAt));
	}
	lwAt = theParser.FindSubComponent(fp, szLine, "BETA", 1);
	fseek(fp, lwAt, SEEK_SET);
	theParser.FindParameter(fp, szLine, "WIDTH", apiDWORD(lwAt));
	lwAt = theParser.FindEmbeddedComponent(fp, szLine, "ALPHA", 0, "BETA", 1);
	fseek(fp, lwAt, SEEK_SET);
	theParser.FindParameter(fp, szLine, "CLOCK", apiDWORD(lwAt));
	rewind(fp);
	theParser.SeekSection(fp, szLine, "SYSTEM_COMPONENTS", 0);
}

void Helpers(const uint8_t *ptrData, size_t size)
{
	/* The helpers work on one line buffer of 256 characters. */
	char szText[256];
	size_t n = size < sizeof szText - 1 ? size : sizeof szText - 1;
	memcpy(szText, ptrData, n);
	szText[n] = '\0';
	classParser theParser;
	char szOut[256];
	theParser.GetToken(szText);
	theParser.FindToken(szText, "SYSTEM_COMPONENT");
	theParser.CopyNonTerminal(szOut, szText, sizeof szOut);
	theParser.CopyToDelimiter(szOut, szText, sizeof szOut);
	theParser.CopyToDelimiter(szOut, szText, 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *ptrData, size_t size)
{
	std::string szPath = fuzzsupport::WriteInput("system.txt", ptrData, size);
	FILE *fp = fopen(szPath.c_str(), "r");
	if (fp == nullptr)
		abort();
	Lookups(fp);
	fclose(fp);
	Helpers(ptrData, size);
	return 0;
}
