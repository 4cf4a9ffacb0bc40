/*
 * The MEX gateway writer: the corvale gateway as it stands in the tree, a
 * mixed-case server against its golden file, the names each placeholder
 * takes, the layout marks, and the texts MATLAB users and scripts see.
 */
#include "projectwriters.h"

#include <support/testfiles.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Gives the folder of this source file by cutting __FILE__ at its last slash; if the path held no
// slash, rfind would give npos and substr would keep the whole path.
std::string Here()
{
	std::string s = __FILE__;
	return s.substr(0, s.rfind('/'));
}
// Golden files lie under golden/ beside this test, so a Trident path here names a file that is
// never built.
std::string Golden(const std::string &szPath) { return Here() + "/golden/" + szPath; }
// Climbs three folders from tests/tools/server_project_generator to the root, where the checked-in
// _builds tree holds the Corvale gateway.
std::string Tree(const std::string &szPath) { return Here() + "/../../../" + szPath; }

// Every server here has the same single device, so only the name varies between cases; szLname is
// its lower case, e.g. "Trident" gives "trident", which lands in the header name.
structProject Project(const std::string &szName)
{
	structProject p;
	p.szName = szName;
	p.szLname = LowerCase(szName);
	p.devices = {"QuelixIIEngine"};
	return p;
}

bool Contains(const std::string &szText, const std::string &szPart) { return szText.find(szPart) != std::string::npos; }

/* The lines of a CR LF text, each without its line end; a bare LF or CR fails. */
std::vector<std::string> Lines(const std::string &szText)
{
	// Splits at each CR LF; e.g. "ab\r\ncd\r\n" finds the first end at 2 (line "ab", start 4),
	// then 6 (line "cd", start 8), and stops at the size. Empty text gives no lines and no
	// failure.
	std::vector<std::string> lines;
	std::size_t start = 0;
	while (start < szText.size())
	{
		std::size_t end = szText.find("\r\n", start);
		// A text whose last line lacks CR LF fails once, and that tail is left out of the result.
		if (end == std::string::npos)
		{
			ADD_FAILURE() << "last line has no CR LF";
			break;
		}
		std::string szLine = szText.substr(start, end - start);
		// Any CR or LF left inside a line stood alone, not as part of a CR LF pair.
		EXPECT_EQ(szLine.find_first_of("\r\n"), std::string::npos) << "bare line end in: " << szLine;
		lines.push_back(szLine);
		start = end + 2;
	}
	return lines;
}

// The application name is always "mexgateway", so only the server name changes the text.
std::string Gateway(const std::string &szName) { return WriteMexGateway(Project(szName), "mexgateway"); }
} // namespace

// Corvale is checked against the file the tree really holds, Trident against its stored golden
// copy, so both the build and a mixed-case name are covered.
TEST(MexGatewayWriter, GoldenBytes)
{
	struct
	{
		const char *szName;
		std::string szPath;
	} cases[] = {
		{"Corvale", Tree("_builds/host/corvale/simulations/mexgateway/mexgateway.cpp")},
		{"Trident", Golden("trident/_builds/host/trident/simulations/mexgateway/mexgateway.cpp")},
	};
	for (const auto &c : cases)
	{
		// Tags every failure in this pass with the server name, since both cases share the same
		// assertions.
		SCOPED_TRACE(c.szName);
		std::string szText = Gateway(c.szName);
		EXPECT_EQ(szText, testfiles::ReadFile(c.szPath));
		/* Written twice, the same text. */
		EXPECT_EQ(szText, Gateway(c.szName));
		// Called only for the line-end checks it makes; the lines themselves are not used.
		Lines(szText);
	}
}

/* Type and macro names take <Name> as typed, the header name <lname>; nothing else differs. */
TEST(MexGatewayWriter, Placeholders)
{
	// Each expected line is matched with its tabs and CR LF, so a change in spacing fails as
	// surely as a wrong name.
	std::string szText = Gateway("Trident");
	const char *lines[] = {
		"#include\t<include/server/classtrident.h>\r\n",
		"enAPIReturnCodes mexfunction_validatefunctioncontrol(pntr_structTridentFunctionControl ptrFunctionControl, "
		"int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]);\r\n",
		"\tATTRclassTridentFUNCTIONALDATATYPE\t*ptrVi;\r\n",
		"\tstructTridentFunctionControl\t\ttheFunctionControl={0};\r\n",
		"\t\t\t\t\tswitch(ATTRclassTridentVECTORELEMENTTYPE)\r\n",
		"\t*ptrptrVector = new classVector(ecI0Port, &TAxis, &ZAxis, &YAxis, &XAxis, false, NULL, "
		"ATTRclassTridentVECTORELEMENTTYPE, sizeof(ATTRclassTridentFUNCTIONALDATATYPE));\r\n",
	};
	for (const char *szLine : lines)
		EXPECT_TRUE(Contains(szText, szLine)) << szLine;
	// The header name must come only from the lower-case name, and the type names only from the
	// name as typed.
	EXPECT_FALSE(Contains(szText, "classTrident.h"));
	EXPECT_FALSE(Contains(szText, "structtrident"));

	/* A name is copied as it is, never read as a marker of the template. */
	std::string szOdd = WriteMexGateway(Project("@lname@"), "mexgateway");
	// With the name "@lname@", the lower case stays "@lname@", so both places show it unchanged.
	EXPECT_TRUE(Contains(szOdd, "struct@lname@FunctionControl"));
	EXPECT_TRUE(Contains(szOdd, "#include\t<include/server/class@lname@.h>\r\n"));
}

/* Banner marks carry one tab; frames are four rows of 77 '=' between marks led by 15 tabs or 75 blanks. */
TEST(MexGatewayWriter, Layout)
{
	// Corvale's gateway is used here; more than 40 lines guard the fixed indexes read below.
	std::vector<std::string> lines = Lines(Gateway("Corvale"));
	ASSERT_GT(lines.size(), 40u);
	const std::string szBlanks(75, ' ');
	const std::string szTabs(15, '\t');
	const std::string szRule(77, '=');
	std::size_t banner = 0;
	// The banner runs until the first line that starts with #include; rfind with position 0 is a
	// starts-with test.
	for (; banner < lines.size() && lines[banner].rfind("#include", 0) != 0; ++banner)
	{
		const std::string &s = lines[banner];
		// A mark line is 75 characters of padding, two of mark and one tab, hence 78.
		if (s.size() >= 3 && (s.compare(s.size() - 3, 3, "/*\t") == 0 || s.compare(s.size() - 3, 3, "*/\t") == 0))
		{
			EXPECT_EQ(s.size(), 78u) << s;
		}
	}
	EXPECT_EQ(lines[0], szBlanks + "/*\t");
	EXPECT_EQ(lines[1].substr(0, 18), "i.        Notices.");
	const char *headings[] = {"ii.       Serial Number.", "          S/N-20010101000000", "iii.      Revision History.",
							  "          REV-20010101000000", "v.        Pragmas.", "vi.       Included Files."};
	for (const char *szHeading : headings)
	{
		std::string szLine = szHeading;
		szLine.resize(75, ' ');
		szLine += "*/\t";
		EXPECT_NE(std::find(lines.begin(), lines.begin() + banner, szLine), lines.begin() + banner) << szHeading;
	}
	// The abstract heading stands bare, with no padding and no closer.
	EXPECT_NE(std::find(lines.begin(), lines.begin() + banner, "iv.       Abstract."), lines.begin() + banner);

	/* Frames: each function has two; senddata and receivedata lead with blanks. */
	int tabFrames = 0, blankFrames = 0;
	// Stopping at i + 5 < size keeps lines[i + 5], the closing mark, inside the vector.
	for (std::size_t i = 0; i + 5 < lines.size(); ++i)
	{
		// Only four rule lines in a row mark a frame; anything else is skipped.
		bool bRules = lines[i + 1] == szRule && lines[i + 2] == szRule && lines[i + 3] == szRule && lines[i + 4] == szRule;
		if (!bRules)
			continue;
		// A frame is counted only when its opener and closer share the same lead, fifteen tabs or
		// 75 blanks; a mixed pair fails.
		if (lines[i] == szTabs + "/*" && lines[i + 5] == szTabs + "*/")
			++tabFrames;
		else if (lines[i] == szBlanks + "/*" && lines[i + 5] == szBlanks + "*/")
			++blankFrames;
		else
			ADD_FAILURE() << "frame with other marks at line " << i;
	}
	// Six tab-led frames and four blank-led ones; the blank ones belong to senddata and
	// receivedata, two each.
	EXPECT_EQ(tabFrames, 6);
	EXPECT_EQ(blankFrames, 4);

	/* The frames close the bodies: in senddata and receivedata after the
	 * return, in the validation before it. */
	const std::string szText = Gateway("Corvale");
	// The closing frame has no tab after its marks and is followed directly by the closing brace.
	std::string szClosingFrame = szBlanks + "/*\r\n";
	for (int i = 0; i < 4; ++i)
		szClosingFrame += szRule + "\r\n";
	szClosingFrame += szBlanks + "*/\r\n}\r\n";
	for (const char *szFunction : {"mexfunction_senddata(void", "mexfunction_receivedata(void"})
	{
		// The search starts from the last occurrence of the function head.
		std::size_t head = szText.rfind(std::string("\r\nenAPIReturnCodes ") + szFunction);
		ASSERT_NE(head, std::string::npos) << szFunction;
		// The first return after the head must be the one directly followed by the closing frame;
		// if the frame moved, the two positions would differ.
		EXPECT_EQ(szText.find("\treturn(rtrnParameter);\r\n" + szClosingFrame, head),
				  szText.find("\treturn(rtrnParameter);", head))
			<< szFunction;
	}
	std::size_t validate = szText.rfind("\r\nenAPIReturnCodes mexfunction_validatefunctioncontrol(");
	// In the validation the tab-led closer comes before the return, the reverse of the two
	// transfer functions.
	EXPECT_NE(szText.find(szTabs + "*/\r\n\treturn(rtrnParameter);\r\n}\r\n", validate), std::string::npos);
}

/* The comments of the entry point, each with its own words, in order. */
TEST(MexGatewayWriter, EntryPointCommentsInOrder)
{
	const std::string szText = Gateway("Corvale");
	const char *comments[] = {
		"\tInitialize sockets\t",
		"\tEnsure that this function is being passed the correct number of left-hand arguments\t",
		"\tEnsure that this function is being passed the correct number of right-hand arguments\t",
		"\tValidate the FunctionControl Structure\t",
		"\tOpen a TCPIP Channel\t",
		"\tSetup the input vectors and function control element\t",
		"\tIf the input vectors are of the correct dimensionality, then proceed\t",
		"\tCreate an array to hold the output data\t",
		"\tNow get the pointer to the left-hand vector\t",
		"\tAllocate a vector object in which the server-side data will be caught\t",
		"\tTempVectors data pointer will point to the memory allocated by Matlab,\r\n",
		"\twhich allows us to use the vector objects methods on the matlab data\t",
		"\tSend the data to the server-side (the model assumes that the server\r\n",
		"\tside is pending on a socket connection from the client side, holding\r\n",
		"\ton an accept)\t",
		"\tNow get rid of the temporary vector.\t",
	};
	// Each search starts one past the previous match, so the comments must appear in this order,
	// not just somewhere.
	std::size_t pos = 0;
	for (const char *szComment : comments)
	{
		std::size_t found = szText.find(szComment, pos);
		ASSERT_NE(found, std::string::npos) << "missing or out of order: " << szComment;
		pos = found + 1;
	}
	// All of these comments must come before the temporary vector is deleted.
	EXPECT_LT(pos, szText.find("\t\t\t\tdelete(ptrTempVector);"));
}

/* The texts MATLAB users see, the lines that move data, in the order the call runs them. */
TEST(MexGatewayWriter, MessagesAndExchangeInOrder)
{
	// The list follows the source text in order; the validation and helper steps come after the
	// entry point because their bodies follow it in the file.
	std::string szText = Gateway("Corvale");
	const char *steps[] = {
		"mexErrMsgTxt(\"Socket Failure\\n\");",
		"if (nlhs == ATTR_nlhs)",
		"if (nrhs == ATTR_nrhs)",
		"if (mxIsStruct(prhs[1]))",
		"mexfunction_validatefunctioncontrol(&theFunctionControl, nlhs, plhs, nrhs, prhs);",
		"mexErrMsgTxt(\"ERROR::An input vector must be a real double row vector\");",
		"if (mxGetN(prhs[0]) != theFunctionControl.dwAlgorithmVectorLength)",
		"\"ERROR::An input vector of %lu elements does not match dwAlgorithmVectorLength %lu\"",
		"mexErrMsgTxt(szCounts);",
		"ptrChannel = new classTCPIPChannel(ecTCPIPChannelTypeClient, theFunctionControl.szIPAddress, "
		"theFunctionControl.wPort);",
		"if (theFunctionControl.bServerBigEndian == TRUE)",
		"memcpy(&theNFunctionControl, &theFunctionControl, sizeof(structCorvaleFunctionControl));",
		"dwTemp = htonl(theNFunctionControl.dwAlgorithmVectorLength);",
		"theNFunctionControl.dwAlgorithmVectorLength = dwTemp;",
		"wRowsVi = mxGetM(prhs[0]);",
		"wColsVi = mxGetN(prhs[0]);",
		"wRowsVo = 1;",
		"wColsVo = theFunctionControl.dwAlgorithmVectorLength;",
		"else if (wRowsVi == 1)",
		"plhs[0] = mxCreateNumericMatrix(1, wColsVo, mxUINT8_CLASS, mxREAL);",
		"plhs[0] = mxCreateNumericMatrix(1, wColsVo, mxUINT16_CLASS, mxREAL);",
		"plhs[0] = mxCreateNumericMatrix(1, wColsVo, mxUINT32_CLASS, mxREAL);",
		"plhs[0] = mxCreateNumericMatrix(1, wColsVo, mxSINGLE_CLASS, mxREAL);",
		"plhs[0] = mxCreateNumericMatrix(1, wColsVo, mxDOUBLE_CLASS, mxREAL);",
		"ptrVi = (ATTRclassCorvaleFUNCTIONALDATATYPE *)mxGetPr(prhs[0]);",
		"ptrVo = (ATTRclassCorvaleFUNCTIONALDATATYPE *)mxGetPr(plhs[0]);",
		"mexfunction_createvector(wColsVo, &ptrTempVector);",
		"ptrTempVector->ptrData = ptrVo;",
		"mexfunction_senddata(ptrVi, wColsVi*sizeof(ATTRclassCorvaleFUNCTIONALDATATYPE), ptrChannel)",
		"mexfunction_receivedata(ptrTempVector->ptrData, wColsVo*sizeof(ATTRclassCorvaleFUNCTIONALDATATYPE), ptrChannel)",
		"ucAcknowledgement = 1;",
		"mexfunction_senddata(&ucAcknowledgement, 1, ptrChannel)",
		"// Sleep(1);",
		"szError = \"ERROR::An input vector has incorrect dimensionality\";",
		"delete(ptrTempVector);",
		"delete(ptrChannel);",
		"mexErrMsgTxt(szError);",
		"mexErrMsgTxt(\"ERROR:: FC Must be a structure\");",
		"mexErrMsgTxt(\"ERROR::Incorrect number of right-hand arguments\");",
		"mexErrMsgTxt(\"ERROR::Incorrect number of left-hand arguments\");",
		/* Validation, field by field. */
		"mexErrMsgTxt(\"ERROR: The structFunctionControl structure is improperly specified.\\n\");",
		"wNumFields = mxGetNumberOfFields(prhs[1]);",
		"mexErrMsgTxt(\"WARNING: The structFunctionControl structure is not completely specified.\\n\");",
		"wNumStructureElements = mxGetNumberOfElements(prhs[1]);",
		"mexErrMsgTxt(\"ERROR: The structFunctionControl structure can not be an array.\\n\");",
		"ptrTemp = mxGetField(prhs[1], 0, \"bServerBigEndian\");",
		"mexErrMsgTxt(\"The field bServerBigEndian is must be a string.\\n\");",
		"stricmp(szTemp, \"TRUE\")",
		"stricmp(szTemp, \"FALSE\")",
		"mexErrMsgTxt(\"The field bServerBigEndian must be true or false.\\n\");",
		"mexPrintf(\"Setting default for bServerBigEndian:\ttrue.\\n\");",
		"ptrTemp = mxGetField(prhs[1], 0, \"dwAlgorithmVectorLength\");",
		"mexErrMsgTxt(\"The field dwAlgorithmVectorLength must be type Numeric.\\n\");",
		"ptrFunctionControl->dwAlgorithmVectorLength = (apiDWORD)(*fdblTemp);",
		"mexPrintf(\"Setting default for dwAlgorithmVectorLength:\t1024.\\n\");",
		"ptrTemp = mxGetField(prhs[1], 0, \"szIPAddress\");",
		"mexErrMsgTxt(\"The field szIPAddress is must be a string.\\n\");",
		"strcpy(ptrFunctionControl->szIPAddress, szTemp);",
		"mexPrintf(\"Setting default for szIPAddress:\tNULL.\\n\");",
		"ptrTemp = mxGetField(prhs[1], 0, \"wPort\");",
		"if ((ptrTemp == NULL) || !mxIsNumeric(ptrTemp))",
		"mexErrMsgTxt(\"The field wPort must be type Numeric.\\n\");",
		"ptrFunctionControl->wPort = (apiWORD)(*fdblTemp);",
		"\treturn(rtrnParameter);\r\n}",
		/* The receiving vector over MATLAB's memory. */
		"\tXAxis.dwSize = dwSize;\r\n\tXAxis.lwCursor = 0;\r\n\tXAxis.lwIndex = 0;\r\n\tXAxis.lwIndexIncrement = 0;\r\n"
		"\tXAxis.lwModulus = dwSize;\r\n\tXAxis.lwModulusIncrement = 0;\r\n\tXAxis.lwOffset = 0;\r\n\tXAxis.lwStride = 1;\r\n",
		"(*ptrptrVector)->bLinearAddressPattern = true;",
		"rtrnParameter = ptrChannel->SendData((char *)ptrData, dwTransferSize);",
		"rtrnParameter = ptrChannel->ReceiveData((char *)ptrData, dwTransferSize);",
	};
	// As above, a step found only before the previous one counts as missing.
	std::size_t pos = 0;
	for (const char *szStep : steps)
	{
		std::size_t found = szText.find(szStep, pos);
		ASSERT_NE(found, std::string::npos) << "missing or out of order: " << szStep;
		pos = found + 1;
	}
	/* Every raise that follows the channel goes through the one release point. */
	std::size_t channel = szText.find("ptrChannel = new classTCPIPChannel");
	// Only the first delete of the channel is taken as its release point.
	std::size_t release = szText.find("delete(ptrChannel);");
	std::size_t raise = szText.find("mexErrMsgTxt(", channel);
	// The first error raise after the channel is created must come after that delete, so no raise
	// in between leaves the channel undeleted.
	EXPECT_GT(raise, release);
}
