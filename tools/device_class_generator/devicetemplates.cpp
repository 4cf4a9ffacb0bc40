/*
 * devicetemplates.cpp - the templates of the generated device class files.
 *
 * The text is fixed down to the tab: the server project generator, the
 * users' edited user-simulation files and the committed engine devices all
 * depend on it. Two deliberate departures from the historical text keep the
 * output valid on a 64-bit host: members are declared unqualified inside the
 * class body, and register and option-module addresses are formed by pointer
 * arithmetic instead of through a 32-bit integer; the register label handed
 * to Display (whose parameter is a plain char pointer) is cast from its
 * string literal, which standard C++ does not convert implicitly. The
 * payload overrides pass the base class's result on.
 */
#include "devicetemplates.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>

namespace
{
/* Appends one formatted line and its line feed. */
__attribute__((format(printf, 2, 3))) void Line(TextSink &o, const char *szFormat, ...)
{
	// Formats into a 512-byte stack buffer first and falls back to a heap string only when the
	// text did not fit. A `va_list` that `vsnprintf` has walked cannot be walked again, so the
	// first attempt uses a copy and the original stays unused for the second pass. Example: a
	// 600-character line returns n = 600, which is not below 512, so a 601-byte string is
	// formatted again and 600 characters are appended. If n is 0 or negative, no text is added,
	// but the line feed still is.
	char buffer[512];
	va_list args;
	va_start(args, szFormat);
	va_list copy;
	va_copy(copy, args);
	int n = std::vsnprintf(buffer, sizeof buffer, szFormat, copy);
	va_end(copy);
	if (n > 0 && static_cast<std::size_t>(n) < sizeof buffer)
		o.Append(buffer, static_cast<std::size_t>(n));
	else if (n > 0)
	{
		// The extra byte holds the terminating NUL that `vsnprintf` always writes; only n
		// characters are appended, so it never reaches the sink.
		std::string s(static_cast<std::size_t>(n) + 1, '\0');
		std::vsnprintf(&s[0], s.size(), szFormat, args);
		o.Append(s.data(), static_cast<std::size_t>(n));
	}
	va_end(args);
	o.Append('\n');
}

/* Appends a line of literal text. */
void Raw(TextSink &o, const std::string &s)
{
	// The text is passed through unformatted, so a '%' in it is kept literally; lines taken from
	// the tables and from record text go this way.
	o.Append(s);
	o.Append('\n');
}

// Writes n line feeds; an n of zero or less writes nothing.
void Empty(TextSink &o, int n = 1)
{
	for (int i = 0; i < n; ++i)
		o.Append('\n');
}

/* Layout elements shared by every generated file. */
const std::string kBlankRow(78, ' ');
const std::string kOpenMark = std::string(75, ' ') + "/* ";
const std::string kCloseMark = std::string(75, ' ') + "*/ ";
const std::string kTabOpenMark = std::string(15, '\t') + "/* ";
const std::string kTabCloseMark = std::string(15, '\t') + "*/ ";
const std::string kSeparatorRow = std::string(77, '=') + " ";

void BlankRow(TextSink &o) { Raw(o, kBlankRow); }

// Six lines: a comment opener, four separator rows inside that comment, and its closer. The rows
// are therefore never seen as code in the generated file.
void Frame(TextSink &o)
{
	Raw(o, kOpenMark);
	for (int i = 0; i < 4; ++i)
		Raw(o, kSeparatorRow);
	Raw(o, kCloseMark);
}

// Same six-line block as Frame, but the opening mark is placed after tabs instead of spaces.
void TabFrame(TextSink &o)
{
	Raw(o, kTabOpenMark);
	for (int i = 0; i < 4; ++i)
		Raw(o, kSeparatorRow);
	Raw(o, kTabCloseMark);
}

// Only widens. A string that is already uWidth characters or longer is returned unchanged, never
// cut.
std::string PadTo(std::string s, std::size_t uWidth)
{
	if (s.size() < uWidth)
		s.append(uWidth - s.size(), ' ');
	return s;
}

/* A text from column 1 (or column 11 when bIndent), closed at column 76. */
void TitledRow(TextSink &o, const std::string &szText, bool bIndent = false)
{
	Raw(o, PadTo((bIndent ? std::string(10, ' ') : std::string()) + szText, 75) + "*/ ");
}

// Emits the fixed heading sections i to vii. Each TitledRow closes the comment opened by the mark
// written just before it. The notice lines and the Abstract row sit inside a comment that
// kCloseMark ends. The caller's include lines are written verbatim between sections vi and vii, so
// they must be complete preprocessor lines.
void Banner(TextSink &o, const std::vector<std::string> &includes)
{
	static const char *const kNotices[] = {
		"This file is written by classwright, the device class generator,",
		"from the register list of its device. The class header, the class",
		"source and the ports header are written anew on every run; device",
		"models and vector algorithms belong in the user-simulation file."};

	Raw(o, kTabOpenMark);
	TitledRow(o, "i.        Notices.");
	Raw(o, kOpenMark);
	for (const char *szNotice : kNotices)
		Raw(o, PadTo(std::string(10, ' ') + szNotice, 78));
	Raw(o, kCloseMark);
	Raw(o, kOpenMark);
	TitledRow(o, "ii.       Serial Number.");
	Raw(o, kOpenMark);
	TitledRow(o, "S/N-19981006074800", true);
	Raw(o, kOpenMark);
	TitledRow(o, "iii.      Revision History.");
	Raw(o, kOpenMark);
	TitledRow(o, "REV-19981006074800", true);
	Raw(o, kOpenMark);
	Raw(o, PadTo("iv.       Abstract.", 78));
	Raw(o, kCloseMark);
	Raw(o, kOpenMark);
	TitledRow(o, "v.        Pragmas.");
	Raw(o, kOpenMark);
	TitledRow(o, "vi.       Included Files.");
	BlankRow(o);
	for (const std::string &szInclude : includes)
		Raw(o, szInclude);
	Raw(o, kTabOpenMark);
	TitledRow(o, "vii.      Local Data Definitions and Prototypes.");
	BlankRow(o);
}

/* Pieces of every generated function body. */
void BodyOpener(TextSink &o)
{
	// Every generated function body starts by declaring `rtrnParameter` and ends with BodyCloser
	// returning it, so these two helpers must be used as a pair.
	Raw(o, "enAPIReturnCodes\trtrnParameter;");
	Frame(o);
}

// False is used where the text that follows comes straight after the assignment, with no blank
// line.
void SuccessBlock(TextSink &o, bool bFinalEmptyLine = true)
{
	Raw(o, kTabOpenMark);
	Raw(o, "\tInitially indicate that the function is successful.\t\t\t\t*/");
	Empty(o);
	Raw(o, "\trtrnParameter = ecAPIFunctionSuccessful;");
	if (bFinalEmptyLine)
		Empty(o);
}

void BodyCloser(TextSink &o)
{
	Frame(o);
	Raw(o, "\treturn(rtrnParameter);");
	Raw(o, "}");
	Empty(o);
}

/* The option modules, in the order each section lists them. */
struct structOptionModule
{
	// The switch name is formed around this infix as ATTR<Dev>TAV<infix>MODULEENABLED, and the
	// offset macro as CNST<Dev>TAV<infix>MODULEOFFSET.
	const char *szSwitch; /* ATTR<Dev>TAV<X>MODULEENABLED infix */
	const char *szHeader;
	// These are the tabs between the offset macro's name and its 0x00 value in the header. They
	// differ by module, so that the values line up.
	const char *szOffsetTabs;
	const char *szMember;   /* member line of the class body */
	// This line holds `%s` for the device name and is expanded by FillAll, not by Line. The module
	// offset is added to the register base `ptrOffset` here.
	const char *szCreation; /* creation line, %s = <Dev> */
	const char *szDeletion;
};

const structOptionModule kPower = {
	"POWER", "classtavpowermanagement", "\t\t\t",
	"\tpntr_classTAVPowerManagementModule\tptrPowerManagementModule;",
	"\tthis->ptrPowerManagementModule =\tnew classTAVPowerManagementModule((apiPHYSICALADDRESS)(ptrOffset+CNST%sTAVPOWERMODULEOFFSET), this->ptrPlatform);",
	"\tdelete\tthis->ptrPowerManagementModule;"};
const structOptionModule kDebug = {
	"DEBUG", "classtavdebug", "\t\t\t", "\tpntr_classTAVDebugModule\t\t\tptrDebugModule;",
	"\tthis->ptrDebugModule\t\t=\tnew classTAVDebugModule((apiPHYSICALADDRESS)(ptrOffset+CNST%sTAVDEBUGMODULEOFFSET), this->ptrPlatform);",
	"\tdelete\tthis->ptrDebugModule;"};
const structOptionModule kEncryption = {
	"ENCRYPTION", "classtavencryption", "\t\t",
	"\tpntr_classTAVEncryptionModule\t\tptrEncryptionModule;",
	"\tthis->ptrEncryptionModule\t=\tnew classTAVEncryptionModule((apiPHYSICALADDRESS)(ptrOffset+CNST%sTAVENCRYPTIONMODULEOFFSET), this->ptrPlatform);",
	"\tdelete\tthis->ptrEncryptionModule;"};
const structOptionModule kPlugNPlay = {
	"PLUGNPLAY", "classtavplugnplay", "\t\t",
	"\tpntr_classTAVPlugNPlayModule\t\tptrPlugNPlayModule;",
	"\tthis->ptrPlugNPlayModule\t\t=\tnew classTAVPlugNPlayModule((apiPHYSICALADDRESS)(ptrOffset+CNST%sTAVPLUGNPLAYMODULEOFFSET), this->ptrPlatform);",
	"\tdelete\tthis->ptrPlugNPlayModule;"};
const structOptionModule kCompression = {
	"COMPRESSION", "classtavcompression", "\t\t",
	"\tpntr_classTAVCompressionModule\tptrCompressionModule;",
	"\tthis->ptrCompressionModule\t=\tnew classTAVCompressionModule((apiPHYSICALADDRESS)(ptrOffset+CNST%sTAVCOMPRESSIONMODULEOFFSET), this->ptrPlatform);",
	"\tdelete\tthis->ptrCompressionModule;"};

/* Header switches and includes; members, creations and deletions. */
const structOptionModule *const kHeaderOrder[] = {&kPower, &kDebug, &kEncryption, &kPlugNPlay,
												  &kCompression};
// The header's switch and include blocks follow kHeaderOrder. Members, constructor creations and
// destructor deletions follow kMemberOrder. Reordering either list changes the generated text.
const structOptionModule *const kMemberOrder[] = {&kCompression, &kDebug, &kEncryption,
												  &kPlugNPlay, &kPower};

/* Substitutes every %s of a line with one text (the lines above carry %s only). */
std::string FillAll(const char *szFormat, const std::string &szValue)
{
	// Only the two characters `%s` are replaced; any other '%' is copied as it stands, and "%%"
	// gets no special meaning. Example: "CNST%sTAVPOWERMODULEOFFSET" with the device "Uart" gives
	// "CNSTUartTAVPOWERMODULEOFFSET".
	std::string s;
	for (const char *p = szFormat; *p; ++p)
	{
		if (p[0] == '%' && p[1] == 's')
		{
			s += szValue;
			++p;
		}
		else
			s += *p;
	}
	return s;
}

/* The vectors of a vector function and their lines. */
struct structVectorFunction
{
	const char *szName;
	// These say which of the five vectors the function takes. The header's parameter list comes
	// from the name through ParameterOrder, while the user-simulation bodies come from these flags
	// through Present.
	bool bVi0, bVi1, bVi2, bVo0, bVo1;
	std::vector<const char *> algorithm;
};

const std::vector<structVectorFunction> &VectorFunctions()
{
	// Only the first function's algorithm line is live code; the others are written as `//`
	// comments for the user to enable in the user-simulation file.
	static const std::vector<structVectorFunction> v = {
		{"Vi0Vo0Fc", true, false, false, true, false, {"\t\t*ptrRegisterVo0 = *ptrRegisterVi0;"}},
		{"Vi0Vi1Vo0Fc", true, true, false, true, false,
		 {"//\t\t*ptrRegisterVo0 = *ptrRegisterVi0 + *ptrRegisterVi1;"}},
		{"Vi0Vi1Vi2Vo0Fc", true, true, true, true, false,
		 {"//\t\t*ptrRegisterVo0 = *ptrRegisterVi0 + *ptrRegisterVi1 + *ptrRegisterVi2;"}},
		{"Vi0Vo0Vo1Fc", true, false, false, true, true,
		 {"//\t\t*ptrRegisterVo1 = *ptrRegisterVi0;", "//\t\t*ptrRegisterVo0 = *ptrRegisterVi0;"}},
		{"Vi0Vi1Vo0Vo1Fc", true, true, false, true, true,
		 {"//\t\t*ptrRegisterVo1 = *ptrRegisterVi0 + *ptrRegisterVi1;",
		  "//\t\t*ptrRegisterVo0 = *ptrRegisterVi0 + *ptrRegisterVi1;"}},
		{"Vi0Vi1Vi2Vo0Vo1Fc", true, true, true, true, true,
		 {"//\t\t*ptrRegisterVo1 = *ptrRegisterVi0 + *ptrRegisterVi1 + *ptrRegisterVi2;",
		  "//\t\t*ptrRegisterVo0 = *ptrRegisterVi0 + *ptrRegisterVi1 + *ptrRegisterVi2;"}},
	};
	return v;
}

/* The vectors a function has, in the order given by the list of names. */
std::vector<std::string> Present(const structVectorFunction &f, const char *const *order, int n)
{
	// Keeps the entries of `order` whose flag is set, in the order given. Example: Vi0Vo0Vo1Fc
	// with kWalkOrder gives Vo1, Vo0, Vi0. `n` is the number of entries to read from `order`; the
	// callers pass 5, the length of each order list.
	std::vector<std::string> out;
	for (int i = 0; i < n; ++i)
	{
		std::string v = order[i];
		bool b = (v == "Vi0" && f.bVi0) || (v == "Vi1" && f.bVi1) || (v == "Vi2" && f.bVi2) ||
				 (v == "Vo0" && f.bVo0) || (v == "Vo1" && f.bVo1);
		if (b)
			out.push_back(v);
	}
	return out;
}

// Reads the second character, so v needs at least two characters; every vector name here has the
// form "Vi0" or "Vo1".
bool IsInput(const std::string &v) { return v[1] == 'i'; }

// kNameOrder drives the local declarations and the Reset calls, kWalkOrder the address-generator
// steps, and kPointerOrder the pointer assignments of each generated vector function.
const char *const kNameOrder[] = {"Vi0", "Vi1", "Vi2", "Vo0", "Vo1"};
const char *const kWalkOrder[] = {"Vo1", "Vo0", "Vi0", "Vi1", "Vi2"};
const char *const kPointerOrder[] = {"Vo0", "Vo1", "Vi0", "Vi1", "Vi2"};

/* Vector order of a function's parameter list: the order of its name. */
std::vector<std::string> ParameterOrder(const structVectorFunction &f)
{
	std::vector<std::string> out;
	std::string szName = f.szName;
	// Takes three-character pieces while they start with 'V'. Example: "Vi0Vi1Vo0Fc" (11
	// characters) gives Vi0, Vi1 and Vo0; at i = 9 the piece would end at 12, past the end, so the
	// two-character "Fc" never forms a piece.
	for (std::size_t i = 0; i + 3 <= szName.size(); i += 3)
	{
		std::string v = szName.substr(i, 3);
		if (v[0] != 'V')
			break;
		out.push_back(v);
	}
	return out;
}
} // namespace

std::string LowerCase(const std::string &s)
{
	// Each character goes through `unsigned char` first, because `tolower` takes only values
	// representable as unsigned char, or EOF.
	std::string r = s;
	for (char &c : r)
		c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	return r;
}

bool IsTAVDerivation(const std::string &szDeriv)
{
	// The comparison ignores case. Only the classTAVDevice base gets the option modules and the
	// payload overrides; every other base gets neither.
	return LowerCase(szDeriv) == "classtavdevice";
}

void WriteDeviceClassHeader(const std::vector<structRegisterRecord> &records, TextSink &o,
							const std::string &szDev, const std::string &szDeriv,
							const std::string &szServer)
{
	// D keeps the device name as it was given, for macro, class and function names; szLowDev is
	// the lower-case form used in paths.
	const char *D = szDev.c_str();
	const std::string szLowDev = LowerCase(szDev);
	const bool bTAV = IsTAVDerivation(szDeriv);

	/* 1. Guard, banner and includes. */
	Line(o, "#ifndef   class%s_Included", D);
	// The include guard opens before the banner and is defined after it. The last "#endif" of this
	// function closes it, so the whole header sits inside the guard. The ports header is included
	// only when simulation is enabled, which brings in the function-control type the vector
	// functions take.
	Banner(o, {"#include  <include/server/classdevice.h>",
			   "#include  <include/server/classtavdevice.h>",
			   "#include  <include/server/classpcidevice.h>",
			   "#include\t<include/server/classsimulation.h>",
			   "#ifdef\tATTRclassSimulationENABLESIMULATION",
			   "#include\t<_builds/server/" + szServer + "/devices/" + szLowDev + "/class" + szLowDev +
				   "ports.h>",
			   "#endif"});
	Line(o, "#define   class%s_Included", D);
	Empty(o, 2);

	/* 2. Element type of the vector functions. */
	Line(o, "#define\tATTRclass%sDataElementType\tATTRclassSimulationFUNCTIONALDATATYPE", D);

	/* 3. Address macros. */
	for (const structRegisterRecord &r : records)
	{
		// The offset is printed as eight upper-case hex digits, and the start bit and bit count in
		// decimal. Example: offset 0x1C gives 0x0000001C.
		Line(o, "#define   CNST%s%sOFFSET      0x%08X", D, r.szName.c_str(), unsigned(r.wOffset));
		Line(o, "#define   CNST%s%sSTARTBIT    %d", D, r.szName.c_str(), int(r.wStartBit));
		Line(o, "#define   CNST%s%sNUMBITS     %d", D, r.szName.c_str(), int(r.wNumberOfBits));
	}
	Empty(o, 2);

	/* 4. Option-module switches. */
	if (bTAV)
	{
		// The switches are written commented out, so every module stays off until the user enables
		// one in the generated header. The offset macros defined under them default to 0x00.
		for (const char *szX : {"POWER", "DEBUG", "ENCRYPTION", "PLUGNPLAY", "COMPRESSION"})
			Line(o, "//#define\tATTR%sTAV%sMODULEENABLED", D, szX);
		Empty(o);
		for (const structOptionModule *m : kHeaderOrder)
		{
			Line(o, "#ifdef\tATTR%sTAV%sMODULEENABLED", D, m->szSwitch);
			Line(o, "#include\t<include/server/%s.h>", m->szHeader);
			Line(o, "#define\tCNST%sTAV%sMODULEOFFSET%s0x00", D, m->szSwitch, m->szOffsetTabs);
			Raw(o, "#endif");
		}
		Empty(o);
	}

	/* 5. Class head. */
	BlankRow(o);
	TabFrame(o);
	BlankRow(o);
	Raw(o, "//#ifdef\tWIN32");
	Line(o, "//class\tAFX_EXT_CLASS\t\tclass%s : public %s", D, szDeriv.c_str());
	Raw(o, "//#else");
	// Only this plain class line is live; the WIN32 export variant around it is written as
	// comments.
	Line(o, "class class%s : public %s", D, szDeriv.c_str());
	Raw(o, "//#endif");
	Raw(o, "{");
	Raw(o, "     private:");
	BlankRow(o);
	Raw(o, "     protected:");
	BlankRow(o);
	Raw(o, "     public:");
	BlankRow(o);

	/* 6. Register members. */
	for (const structRegisterRecord &r : records)
		Line(o, "     pntr_classRegister            ptr%s;", r.szName.c_str());
	// Each record name becomes a member `ptr<Name>`. The source's constructor and destructor and
	// the callback names use the same spelling, so one name appears in all three files.
	Empty(o, 2);

	/* 7. Option-module members. */
	if (bTAV)
	{
		for (const structOptionModule *m : kMemberOrder)
		{
			Line(o, "\t#ifdef\tATTR%sTAV%sMODULEENABLED", D, m->szSwitch);
			Raw(o, m->szMember);
			Raw(o, "\t#endif");
		}
		Empty(o);
	}

	/* 8. Constructor and destructor. */
	Empty(o, 2);
	// The parameter names here differ from those in the source's definition, which C++ allows. The
	// two parameter lists must keep the same types in the same order.
	Line(o, "     class%s(", D);
	Raw(o, "\t\tapiWORD\t\t\t\twDeviceIndex,");
	Raw(o, "\t\tapiWORD\t\t\t\twDeviceInstance,");
	Raw(o, "          apiPHYSICALADDRESS\t\tptrBaseAddressOffset,");
	Raw(o, "\t\tpntr_classTAVPlatform\tptrPlatform");
	Raw(o, "     );");
	BlankRow(o);
	Line(o, "     ~class%s(", D);
	Raw(o, "     );");
	Empty(o);

	/* 9. Payload overrides. */
	if (bTAV)
	{
		struct
		{
			const char *szName;
			std::vector<const char *> params;
		} const overrides[] = {
			{"UploadPayloadFromBuffer",
			 {"apiDWORD\t\t\t\tdwBitstreamBufferSize", "void\t\t\t\t\t*ptrBitstreamBuffer",
			  "apiDWORD\t\t\t\tdwModuleBufferSize", "void\t\t\t\t\t*ptrModuleBuffer"}},
			{"UploadPayloadFromFile",
			 {"apiSTRING\t\t\t\tszHeaderPath", "apiSTRING\t\t\t\tszBitstreamPath",
			  "apiSTRING\t\t\t\tszModulePath"}},
			{"DownloadPayloadToBuffer",
			 {"void\t\t\t\t\t*ptrBitstreamBuffer", "void\t\t\t\t\t*ptrModuleBuffer"}},
			{"DownloadPayloadToFile", {"apiSTRING\t\t\t\tszBitstreamPath", "apiSTRING\t\t\t\tszModulePath"}},
		};
		for (const auto &ov : overrides)
		{
			Line(o, "\tvirtual\tenAPIReturnCodes\t\t%s(", ov.szName);
			// Line adds a comma after every parameter but the last. Example: the four buffer
			// parameters get commas after the first three.
			for (std::size_t i = 0; i < ov.params.size(); ++i)
				Line(o, "\t\t\t%s%s", ov.params[i], i + 1 < ov.params.size() ? "," : "");
			Raw(o, "\t);");
			Empty(o);
		}
	}

	/* 10. Register operations. */
	for (const char *szOp : {"Reset", "ClearRegisters", "InitializeRegisters", "DisplayRegisters"})
	{
		Line(o, "     virtual enAPIReturnCodes\t\t\t%s(", szOp);
		Raw(o, "     );");
		Empty(o);
	}
	Raw(o, "     virtual enAPIReturnCodes\t\t\tConfigure(");
	Raw(o, "          apiDWORD\t\t\t\t\tdwConfiguration");
	Raw(o, "     );");
	Empty(o);

	/* 11. Vector functions. */
	Raw(o, "#ifdef\tATTRclassSimulationENABLESIMULATION");
	Empty(o);
	for (const structVectorFunction &f : VectorFunctions())
	{
		Line(o, "\tvirtual\tenAPIReturnCodes\t\t\t%s(", f.szName);
		for (const std::string &v : ParameterOrder(f))
			Line(o, "\t\t\tpntr_classVector\t\t\tptr%s, //%s Vector", v.c_str(),
				 IsInput(v) ? "Input" : "Output");
		Line(o, "\t\t\tpntr_struct%sFunctionControl\tptrFunction", D);
		Raw(o, "\t);");
		Empty(o);
	}
	Raw(o, "#endif");

	/* 12. Test. */
	Raw(o, "\tvirtual\tenAPIReturnCodes\t\tTest(");
	Raw(o, "\t\t\tapiDWORD\t\t\t\tdwTest");
	Raw(o, "\t);");
	Empty(o);

	/* 13. Class end. */
	BlankRow(o);
	Raw(o, "};");
	BlankRow(o);
	// The pointer type is what each register callback casts its `ptrModel` argument to in the
	// user-simulation file.
	Line(o, "typedef class%s     *pntr_class%s;", D, D);
	Frame(o);
	BlankRow(o);

	/* 14. Callback prototypes. */
	Raw(o, "#ifdef __cplusplus");
	Raw(o, "extern \"C\" {");
	Raw(o, "#endif");
	Empty(o, 2);
	// These are the callbacks each register is built with in the class source. They are declared
	// with C linkage and defined in the user-simulation file.
	Raw(o, "#ifdef ATTRclassSimulationENABLESIMULATION");
	for (const structRegisterRecord &r : records)
	{
		Line(o, "enAPIReturnCodes\t\tclass%s_ExecuteOn%s(", D, r.szName.c_str());
		Raw(o, "apiBYTE\t\t\t\tucOperation,");
		Raw(o, "void\t\t\t\t\t*ptrModel");
		Raw(o, ");");
	}
	Raw(o, "#endif");
	Empty(o);
	Raw(o, "#ifdef __cplusplus");
	Raw(o, "}");
	Raw(o, "#endif");
	Raw(o, "#endif");
}

void WriteDeviceClassSource(const std::vector<structRegisterRecord> &records, TextSink &o,
							const std::string &szDev, const std::string &szDeriv,
							const std::string &szServer)
{
	const char *D = szDev.c_str();
	const std::string szLowDev = LowerCase(szDev);
	const bool bTAV = IsTAVDerivation(szDeriv);
	// These are continuation indents for the arguments of each register's constructor call: spaces
	// for the address-related arguments, tabs for the rest.
	const std::string szArgIndent(53, ' ');
	const std::string szTabIndent = std::string(10, '\t') + "   ";

	/* 1. Banner. */
	Banner(o, {"#include  <_builds/server/" + szServer + "/devices/" + szLowDev + "/class" + szLowDev +
			   ".h>"});

	/* 2. Constructor head. */
	Line(o, "class%s::class%s(", D, D);
	Raw(o, "\tapiWORD\t\t\t\twDeviceIndex,");
	Raw(o, "\tapiWORD\t\t\t\twDeviceInstance,");
	Raw(o, "\tapiPHYSICALADDRESS\t\tptrOffset,");
	Raw(o, "\tpntr_classTAVPlatform\tptrPlatform");
	// The base named on the command line receives all four constructor arguments, so this works
	// for each base class that is accepted.
	Line(o, ") : %s(wDeviceIndex, wDeviceInstance, ptrOffset,ptrPlatform)", szDeriv.c_str());
	Raw(o, "{");
	BlankRow(o);
	TabFrame(o);
	BlankRow(o);
	BlankRow(o);
	// The option-module creations and every register below pass `this->ptrPlatform`, so it is
	// assigned before them.
	Raw(o, "\tthis->ptrPlatform = ptrPlatform;");
	Empty(o);
	if (bTAV)
	{
		for (const structOptionModule *m : kMemberOrder)
		{
			Line(o, "\t#ifdef\tATTR%sTAV%sMODULEENABLED", D, m->szSwitch);
			Raw(o, FillAll(m->szCreation, szDev));
			Raw(o, "\t#endif");
		}
		Empty(o);
	}

	/* 3. One register per record. */
	for (const structRegisterRecord &r : records)
	{
		const char *R = r.szName.c_str();
		Line(o, "     this->ptr%s         =    new classRegister((apiPHYSICALADDRESS)(ptrOffset+CNST%s%sOFFSET),",
			 R, D, R);
		Line(o, "%sCNST%s%sSTARTBIT,", szArgIndent.c_str(), D, R);
		Line(o, "%sCNST%s%sNUMBITS,", szArgIndent.c_str(), D, R);
		// The readable, writeable and initialize fields are copied from the record as code text,
		// without any check or quoting here.
		Line(o, "%s%s,", szArgIndent.c_str(), r.szReadable.c_str());
		Line(o, "%s%s,", szArgIndent.c_str(), r.szWriteable.c_str());
		Line(o, "%s%s,", szArgIndent.c_str(), r.szInitialize.c_str());
		// The value is widened to `unsigned long` to match %lX, and printed as eight upper-case
		// hex digits with leading zeros.
		Line(o, "%s0x%08lX,", szArgIndent.c_str(), static_cast<unsigned long>(r.dwInitializedValue));
		Line(o, "%ssizeof(%s),", szTabIndent.c_str(), r.szWidthType.c_str());
		Line(o, "%s#ifdef ATTRclassSimulationENABLESIMULATION", szTabIndent.c_str());
		// With simulation enabled, the register receives the object itself and its own callback.
		// The callback later casts this pointer back to pntr_class<Dev>.
		Line(o, "%s(void *)this,", szTabIndent.c_str());
		Line(o, "%sclass%s_ExecuteOn%s,", szTabIndent.c_str(), D, R);
		Line(o, "%s#else", szTabIndent.c_str());
		Line(o, "%sNULL,", szTabIndent.c_str());
		Line(o, "%sNULL,", szTabIndent.c_str());
		Line(o, "%s#endif", szTabIndent.c_str());
		Line(o, "%sFALSE,", szTabIndent.c_str());
		Line(o, "%sthis->ptrPlatform);", szTabIndent.c_str());
		Empty(o);
	}

	/* 4. Constructor end. */
	Empty(o);
	BlankRow(o);
	Frame(o);
	BlankRow(o);
	Raw(o, "}");
	Empty(o);

	/* 5. Destructor. */
	Line(o, "class%s::~class%s(", D, D);
	Raw(o, ")");
	Raw(o, "{");
	Frame(o);
	if (bTAV)
	{
		// The option modules are deleted before the registers, in kMemberOrder; the registers are
		// deleted in record order.
		for (const structOptionModule *m : kMemberOrder)
		{
			Line(o, "\t#ifdef\tATTR%sTAV%sMODULEENABLED", D, m->szSwitch);
			Raw(o, m->szDeletion);
			Raw(o, "\t#endif");
		}
		Empty(o);
	}
	for (const structRegisterRecord &r : records)
		Line(o, "     delete this->ptr%s;", r.szName.c_str());
	Frame(o);
	Raw(o, "}");
	Empty(o);

	/* 6. Payload overrides: the base class does the work, and its result is the result. */
	if (bTAV)
	{
		const std::string szCont = std::string(8, '\t') + "  ";
		struct
		{
			const char *szName;
			// Unlike the header's table, these parameter texts carry their own commas, because
			// they are written with Raw.
			std::vector<const char *> params;
			std::vector<std::string> call;
		} const overrides[] = {
			{"UploadPayloadFromBuffer",
			 {"apiDWORD\t\t\t\tdwBitstreamBufferSize,", "void\t\t\t\t\t*ptrBitstreamBuffer,",
			  "apiDWORD\t\t\t\tdwModuleBufferSize,", "void\t\t\t\t\t*ptrModuleBuffer"},
			 {"\trtrnParameter = classTAVDevice::UploadPayloadFromBuffer(dwBitstreamBufferSize,",
			  szCont + "ptrBitstreamBuffer,", szCont + "dwModuleBufferSize,", szCont + "ptrModuleBuffer);"}},
			{"UploadPayloadFromFile",
			 {"apiSTRING\t\t\t\tszHeaderPath,", "apiSTRING\t\t\t\tszBitstreamPath,",
			  "apiSTRING\t\t\t\tszModulePath"},
			 {"\trtrnParameter = classTAVDevice::UploadPayloadFromFile(szHeaderPath, szBitstreamPath, szModulePath);"}},
			{"DownloadPayloadToBuffer",
			 {"void\t\t\t\t\t*ptrBitstreamBuffer,", "void\t\t\t\t\t*ptrModuleBuffer"},
			 {"\trtrnParameter = classTAVDevice::DownloadPayloadToBuffer(ptrBitstreamBuffer, ptrModuleBuffer);"}},
			{"DownloadPayloadToFile",
			 {"apiSTRING\t\t\t\tszBitstreamPath,", "apiSTRING\t\t\t\tszModulePath"},
			 {"\trtrnParameter = classTAVDevice::DownloadPayloadToFile(szBitstreamPath, szModulePath);"}},
		};
		for (const auto &ov : overrides)
		{
			Line(o, "enAPIReturnCodes\t\tclass%s::%s(", D, ov.szName);
			for (const char *szParam : ov.params)
				Raw(o, szParam);
			Raw(o, ")");
			Raw(o, "{");
			BodyOpener(o);
			SuccessBlock(o, false);
			Raw(o, kTabOpenMark);
			Raw(o, "\tPerform device specific functions.\t\t\t\t\t\t\t\t*/");
			Raw(o, kTabOpenMark);
			Raw(o, "\tPerform baseclass functions.\t\t\t\t\t\t\t\t\t*/");
			Empty(o);
			for (const std::string &szCall : ov.call)
				Raw(o, szCall);
			BodyCloser(o);
		}
	}

	/* 7. Register operations. */
	struct
	{
		// A null call marks the display operation, which passes each register its own name.
		// Example: the record CTRL gives `this->ptrCTRL->Display((char *)"CTRL");`.
		const char *szName;
		const char *szCall;
	} const operations[] = {{"Reset", "Reset()"},
							{"ClearRegisters", "Clear()"},
							{"InitializeRegisters", "Initialize()"},
							{"DisplayRegisters", nullptr}};
	for (const auto &op : operations)
	{
		Line(o, "enAPIReturnCodes\t\tclass%s::%s(", D, op.szName);
		Raw(o, ")");
		Raw(o, "{");
		BodyOpener(o);
		SuccessBlock(o);
		for (const structRegisterRecord &r : records)
		{
			if (op.szCall)
				Line(o, "     this->ptr%s->%s;", r.szName.c_str(), op.szCall);
			else
				Line(o, "     this->ptr%s->Display((char *)\"%s\");", r.szName.c_str(), r.szName.c_str());
		}
		BodyCloser(o);
	}

	/* 8. The user-simulation file, always the user's own. */
	Raw(o, "#ifdef\tATTRclassSimulationENABLESIMULATION");
	// The include always names class<dev>usersim.cpp, never the .newrev file. When the user
	// already has that file, their edited copy is compiled and the fresh text beside it is not.
	Raw(o, "#include\t<_builds/server/" + szServer + "/devices/" + szLowDev + "/class" + szLowDev +
			   "usersim.cpp>");
	Raw(o, "#endif");
	Empty(o);

	/* 9. Test. */
	Line(o, "enAPIReturnCodes\tclass%s::Test(", D);
	Raw(o, "apiDWORD\t\t\t\tdwTest");
	Raw(o, ")");
	Raw(o, "{");
	BodyOpener(o);
	SuccessBlock(o, false);
	BodyCloser(o);

	/* 10. Configure. */
	Line(o, "enAPIReturnCodes      class%s::Configure(", D);
	Raw(o, "apiDWORD  dwConfiguration");
	Raw(o, ")");
	Raw(o, "{");
	BodyOpener(o);
	SuccessBlock(o);
	// The switch has only a default case that does nothing, so every configuration value returns
	// success.
	Raw(o, "     switch(dwConfiguration)");
	Raw(o, "     {");
	Raw(o, "          default:");
	BlankRow(o);
	Raw(o, "               break;");
	Raw(o, "     }");
	BodyCloser(o);
}

void WriteDeviceSimulationFiles(TextSink &u, TextSink &p,
								const std::vector<structRegisterRecord> &records,
								const std::string &szDev)
{
	const char *D = szDev.c_str();

	/* User-simulation file: 1. switch. */
	Raw(u, "#ifdef\tATTRclassSimulationENABLESIMULATION");
	Empty(u);

	/* 2. Device-model callbacks. */
	for (const structRegisterRecord &r : records)
	{
		Line(u, "enAPIReturnCodes\t\tclass%s_ExecuteOn%s(", D, r.szName.c_str());
		Raw(u, "apiBYTE\t\t\t\tucOperation,");
		Raw(u, "void\t\t\t\t\t*ptrModel");
		Raw(u, ")");
		Raw(u, "{");
		// Each callback starts out successful and casts `ptrModel`, the `(void *)this` the
		// register was built with, back to the device class. The read, write and modify cases are
		// left empty for the user to fill.
		Raw(u, "enAPIReturnCodes\trtrnParameter;");
		Line(u, "pntr_class%s\t\tptrThis;", D);
		Frame(u);
		Raw(u, "\trtrnParameter\t=\tecAPIFunctionSuccessful;");
		Line(u, "\tptrThis\t\t=\t(pntr_class%s)ptrModel;", D);
		Raw(u, "\t");
		Raw(u, "\t");
		Raw(u, "\tswitch(ucOperation)");
		Raw(u, "\t{");
		for (const char *szCase : {"READ", "WRITE", "MODIFY"})
		{
			Line(u, "\tcase CNSTclassRegister%sOPERATION:", szCase);
			Empty(u);
			Raw(u, "\t\tbreak;");
			Empty(u);
		}
		Raw(u, "\t}");
		Empty(u);
		BodyCloser(u);
	}

	/* 3. Vector functions. */
	for (const structVectorFunction &f : VectorFunctions())
	{
		Line(u, "enAPIReturnCodes\t\t\tclass%s::%s(", D, f.szName);
		for (const std::string &v : ParameterOrder(f))
			Line(u, "pntr_classVector\t\t\tptr%s, //%s Vector", v.c_str(),
				 IsInput(v) ? "Input " : "Output");
		Line(u, "pntr_struct%sFunctionControl\tptrFunction", D);
		Raw(u, ")");
		Raw(u, "{");
		Raw(u, "enAPIReturnCodes\trtrnParameter;");
		const std::vector<std::string> byName = Present(f, kNameOrder, 5);
		for (const std::string &v : byName)
			Line(u, "ATTRclass%sDataElementType\t*ptrRegister%s;", D, v.c_str());
		for (const std::string &v : byName)
			Line(u, "apiDWORD\t\t\t\t\tdw%sOffset;", v.c_str());
		Raw(u, "apiDWORD\t\t\t\t\ti;");
		Frame(u);
		SuccessBlock(u);
		// The loop bound comes from the function-control structure defined in the ports header
		// below.
		Raw(u, "     for (i=0;i<ptrFunction->dwAlgorithmVectorLength;i++)");
		Raw(u, "     {");
		for (const std::string &v : Present(f, kWalkOrder, 5))
		{
			const char *V = v.c_str();
			// Input vectors step their download address generator and output vectors their upload
			// one. Each offset is read after SequenceAddress and CalculateOffset have run.
			const char *G = IsInput(v) ? "Download" : "Upload";
			Line(u, "\t\tptr%s->ptr%sAddressGenerator->SequenceAddress();", V, G);
			Line(u, "\t\tptr%s->ptr%sAddressGenerator->CalculateOffset();", V, G);
			Line(u, "\t\tdw%sOffset = ptr%s->ptr%sAddressGenerator->dwOffset;", V, V, G);
			Empty(u);
		}
		for (const std::string &v : Present(f, kPointerOrder, 5))
			Line(u, "          ptrRegister%s = (((ATTRclass%sDataElementType *)ptr%s->ptrData)+dw%sOffset);",
				 v.c_str(), D, v.c_str(), v.c_str());
		Empty(u);
		Raw(u, kTabOpenMark);
		Raw(u, "\t\tPLACE YOUR ALGORITHM HERE.\t\t\t\t\t\t\t\t*/");
		Empty(u);
		for (const char *szAlgorithm : f.algorithm)
			Raw(u, szAlgorithm);
		// Every vector function except Vi0Vo0Fc gets two extra blank lines after its algorithm
		// lines.
		if (std::string(f.szName) != "Vi0Vo0Fc")
			Empty(u, 2);
		Raw(u, "\t}");
		Empty(u);
		// After the loop, each vector the function takes is reset, in name order.
		for (const std::string &v : byName)
			Line(u, "\tptr%s->Reset();", v.c_str());
		Empty(u);
		BodyCloser(u);
	}

	/* 4. End of the switch. */
	Raw(u, "#endif");
	Empty(u);

	/* Ports header. */
	Line(p, "#ifndef   class%sPorts_Included", D);
	Banner(p, {"#include  <include/common/classapilibrary.h>", "#include\t<include/common/classvector.h>"});
	Line(p, "#define   class%sPorts_Included", D);
	Empty(p);
	Frame(p);
	Empty(p);
	// This structure is the `ptrFunction` argument of every vector function. Its only field is the
	// vector length that the generated loop runs to.
	Raw(p, "typedef\tstruct");
	Raw(p, "{");
	Raw(p, "     apiDWORD        dwAlgorithmVectorLength;");
	Empty(p);
	Line(p, "}\tstruct%sFunctionControl;", D);
	Empty(p);
	Line(p, "typedef struct%sFunctionControl\t\t\t*pntr_struct%sFunctionControl;", D, D);
	Empty(p, 2);
	Frame(p);
	Empty(p);
	// The extern "C" block is written with nothing inside it.
	Raw(p, "#ifdef __cplusplus");
	Raw(p, "extern \"C\" {");
	Raw(p, "#endif");
	Empty(p, 2);
	Raw(p, "#ifdef __cplusplus");
	Raw(p, "}");
	Raw(p, "#endif");
	Raw(p, "#endif");
	Empty(p);
}
