/*
 * The server class of a generated project: libraries/server/class<lname>.cpp
 * and include/server/class<lname>.h. The class owns the platform object and
 * one object of every listed device, finds the board's base addresses and
 * forwards vector requests to the designated (first) device.
 *
 * Changes to the stored templates, each kept as small as the compiler or the
 * 64-bit machine asks:
 *  - the declarations inside the class carry no "class<Name>::" qualifier;
 *  - both constructors set szRevisionLevel, which ReportRevisionLevel copies;
 *  - Discover fails when pciFindDevice finds no board, and reads each base
 *    address register into a 32-bit word before widening it into the pointer;
 *  - the hardware constructor reports a failed discovery and leaves the
 *    server without devices instead of ending the program; the forwarders then
 *    refuse to run without a designated device.
 */
#include "projectwriters.h"

namespace
{
// n copies of c; for n of zero the result is empty.
std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

// Rows of the comment blocks: 75 blanks (or 15 tabs), the mark, a blank.
std::string OpeningRow() { return Repeat(' ', 75) + "/* \n"; }
// Closing row of a blank-indented comment: the mark after 75 blanks, then one blank before the
// line feed.
std::string ClosingRow() { return Repeat(' ', 75) + "*/ \n"; }
// Tab-indented variants: 15 tabs stand where the other rows have 75 blanks.
std::string TabOpeningRow() { return Repeat('\t', 15) + "/* \n"; }
std::string TabClosingRow() { return Repeat('\t', 15) + "*/ \n"; }
// A rule of 77 '=' signs, as wide as 75 blanks and a two-character mark, ending in a blank.
std::string RuleRow() { return Repeat('=', 77) + " \n"; }

// The separator block set around function bodies: an opening row, four rules and a closing row,
// each ending in a blank.
std::string Frame()
{
	return OpeningRow() + RuleRow() + RuleRow() + RuleRow() + RuleRow() + ClosingRow();
}

// Appends blanks up to width; a longer string comes back unchanged.
std::string PadTo(std::string s, std::size_t width)
{
	if (s.size() < width)
		s.append(width - s.size(), ' ');
	return s;
}

// The numeral in 10 columns, the title, blanks to column 75, the closing mark.
std::string Heading(const std::string &szNumeral, const std::string &szTitle)
{
	// For example, Heading("vi.", "Included Files.") gives "vi." and 7 blanks, the 15-character
	// title, 50 blanks, then the mark.
	return PadTo(PadTo(szNumeral, 10) + szTitle, 75) + "*/ \n";
}

// A body line of the banner: 10 blanks, the text, blanks to 75, the closing mark.
std::string BannerBody(const std::string &szText) { return PadTo(Repeat(' ', 10) + szText, 75) + "*/ \n"; }

// A two-line comment: the opening row, then the words indented by five blanks and padded to 75
// columns, closed by the mark on that same row.
std::string RowComment(const std::string &szWords)
{
	return OpeningRow() + PadTo("     " + szWords, 75) + "*/ \n";
}

// A two-line comment in tabs: 15 tabs and the opening mark, then nIndent tabs, the words, three
// tabs and the closing mark; Discover's else branch passes 2.
std::string TabComment(const std::string &szWords, int nIndent = 1)
{
	return TabOpeningRow() + Repeat('\t', nIndent) + szWords + "\t\t\t*/ \n";
}

// Sections i to iii of the banner that both the header and the source begin with.
std::string BannerOneToThree()
{
	// The first notice row holds kServerClassNotice unchanged, so editing the constant changes
	// this row with it. The next two rows finish the sentence, and ClosingRow ends the notice.
	return TabOpeningRow() + Heading("i.", "Notices.") + OpeningRow() +
		   PadTo(Repeat(' ', 10) + kServerClassNotice, 75) + "\n" +
		   PadTo("          from the device list of its server; it is written anew on every", 75) + "\n" +
		   PadTo("          run of the generator.", 75) + "\n" + ClosingRow() + OpeningRow() +
		   Heading("ii.", "Serial Number.") + OpeningRow() + BannerBody("S/N-20010101000000") + OpeningRow() +
		   Heading("iii.", "Revision History.") + OpeningRow() + BannerBody("REV-20010101000000");
}

// Sections iv to vi. The Abstract row is written out by hand and closed by its own ClosingRow, and
// a blank line follows the Included Files heading.
std::string BannerFourToSix()
{
	return OpeningRow() + "iv.       Abstract. \n" + ClosingRow() + OpeningRow() + Heading("v.", "Pragmas.") +
		   OpeningRow() + Heading("vi.", "Included Files.") + "\n";
}

// Section vii, which both files place after their includes; it opens with a tab row.
std::string BannerSeven()
{
	return TabOpeningRow() + Heading("vii.", "Local Data Definitions and Prototypes.");
}

/* The six vector functions: name and parameters. */
struct structVectorFunction
{
	// The method name, also the method called on the designated device.
	const char *szName;
	// Parameter names in call order: inputs ptrVi0 onward, then outputs ptrVo0 onward. The
	// function control follows them and is not listed.
	std::vector<const char *> parameters;
};

// Built once, on first use. The header and the source both walk this list, so declarations and
// definitions come out in the same order with the same parameters.
const std::vector<structVectorFunction> &VectorFunctions()
{
	static const std::vector<structVectorFunction> functions = {
		{"Vi0Vo0Fc", {"ptrVi0", "ptrVo0"}},
		{"Vi0Vi1Vo0Fc", {"ptrVi0", "ptrVi1", "ptrVo0"}},
		{"Vi0Vi1Vi2Vo0Fc", {"ptrVi0", "ptrVi1", "ptrVi2", "ptrVo0"}},
		{"Vi0Vo0Vo1Fc", {"ptrVi0", "ptrVo0", "ptrVo1"}},
		{"Vi0Vi1Vo0Vo1Fc", {"ptrVi0", "ptrVi1", "ptrVo0", "ptrVo1"}},
		{"Vi0Vi1Vi2Vo0Vo1Fc", {"ptrVi0", "ptrVi1", "ptrVi2", "ptrVo0", "ptrVo1"}},
	};
	return functions;
}

/* A vector-operation declaration of the class body. */
std::string VectorDeclaration(const std::string &szName, const char *szOperation,
							  const std::vector<const char *> &parameters)
{
	// One vector method's declaration: a pntr_classVector per parameter, then a function control
	// of the project's own struct type, the form ProcessData and the six functions share.
	std::string s = FormatText("          virtual   enAPIReturnCodes              %s(\n", szOperation);
	for (const char *szParameter : parameters)
		s += FormatText("                    pntr_classVector              %s,\n", szParameter);
	// szName is the project name, giving pntr_struct<Name>FunctionControl as the last parameter.
	s += FormatText("                    pntr_struct%sFunctionControl  ptrFunctionControl\n", szName.c_str());
	s += "          );\n\n";
	return s;
}

// The class head and its data members: revision text, platform, PCI location, six base addresses
// and one pointer per device.
std::string HeaderMembers(const structProject &project)
{
	const char *n = project.szName.c_str();
	std::string s;
	// The class opens after a marker comment whose opening mark ends a line of 15 tabs and whose
	// text is --START CLASS--.
	s += FormatText("\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t/* \n--START CLASS--\t\t\t\t\t\t\t\t\t\t\t\t*/ \nclass\tclass%s \n{ \n", n);
	s += "     private: \n\n";
	// Every member is public; the private and protected labels stay empty.
	s += "     protected: \n\n     public: \n\n";
	s += "\tchar\t\t\t\t\tszRevisionLevel[256];\n";
	s += "\tpntr_classTAVPlatform\tptrPlatform;\n\n";
	s += "\tint\t\t\t\t\twBus;\n\tint\t\t\t\t\twDevice;\n\tint\t\t\t\t\twFunction;\n";
	// Six base addresses numbered 00 to 05 in two digits, one per register Discover reads.
	for (int i = 0; i < 6; ++i)
		s += FormatText("\tapiPHYSICALADDRESS\t\tptrBaseAddress%02d;\n", i);
	s += "\n";
	// One pointer member per device, in list order; with no devices no pointer and no
	// designated-device macro is written.
	for (std::size_t i = 0; i < project.devices.size(); ++i)
	{
		const char *d = project.devices[i].c_str();
		// Only the first device's macros and ptrDesignatedDevice are live. For later devices the
		// same three lines are written commented out. With devices Alpha and Beta, Alpha is
		// designated and Beta's lines start with "//".
		if (i == 0)
			s += FormatText("     pntr_class%-16s ptr%s; \n\t#define\tpntr_classDesignatedDevice\t\t\tpntr_class%-16s\n"
							"\t#define\tstructDesignatedDeviceFunctionControl\tstruct%sFunctionControl\n"
							"     pntr_class%-16s ptrDesignatedDevice; // One and only one device must be designated for simulation\n",
							d, d, d, d, d);
		else
			s += FormatText("     pntr_class%-16s ptr%s; \n//\t#define\tpntr_classDesignatedDevice\t\t\tpntr_class%-16s\n"
							"//\t#define\tstructDesignatedDeviceFunctionControl\tstruct%sFunctionControl\n"
							"//   pntr_class%-16s ptrDesignatedDevice; // One and only one device must be designated for simulation\n",
							d, d, d, d, d);
	}
	return s;
}

// Declarations in the order the source defines them: two constructors, destructor,
// ReportRevisionLevel, Discover, two ConfigureTAVEnabledDevice overloads, ProcessData and the six
// vector functions.
std::string HeaderDeclarations(const structProject &project)
{
	const char *n = project.szName.c_str();
	std::string s;
	s += FormatText("\n\t\tclass%s( \n\t\tint\twVendorCode,\n\t\tint\twDeviceID,\n\t\tint\twInstance\n\t\t); \n\n", n);
	s += FormatText("\n\t\tclass%s( \n\t\tapiPHYSICALADDRESS\tptrBaseAddress \n\t\t); \n\n", n);
	s += FormatText("\t\t~class%s( \n\t\t); \n\n", n);
	s += "\t\tvirtual\tenAPIReturnCodes\t\t\tReportRevisionLevel(\n\t\t\t\tchar\t\t\t\t\t\t*szString\n\t\t);\n\n";
	s += "\t\tvirtual\tenAPIReturnCodes\t\t\tDiscover(\n";
	s += "\t\t\t\tint\t\t\t\t\t\twVendorCode,\n\t\t\t\tint\t\t\t\t\t\twDeviceID,\n\t\t\t\tint\t\t\t\t\t\twInstance,\n";
	// The last pointer parameter gets no comma: i < 5 picks "," for 00 to 04 and nothing for 05.
	for (int i = 0; i < 6; ++i)
		s += FormatText("\t\t\t\tapiPHYSICALADDRESS\t\t\t*ptrptrBaseAddress%02d%s\n", i, i < 5 ? "," : "");
	s += "\t\t);\n\n";
	s += "\t\tvirtual\tenAPIReturnCodes\t\t\tConfigureTAVEnabledDevice(\n\t\t\t\tapiBYTE\t\t\t\t\tucDeviceIndex, \n"
		 "\t\t\t\tchar\t\t\t\t\t\t*szBitstreamPath \n\t\t);\n";
	s += "\t\tvirtual\tenAPIReturnCodes\t\t\tConfigureTAVEnabledDevice(\n\t\t\t\tapiBYTE\t\t\t\t\tucDeviceIndex, \n"
		 "\t\t\t\tvoid\t\t\t\t\t\t*ptrBitstreamBuffer, \n\t\t\t\tapiDWORD\t\t\t\t\tdwBufferLength \n\t\t);\n";
	// ProcessData takes one input and one output vector; the source forwards it to Vi0Vo0Fc.
	s += VectorDeclaration(project.szName, "ProcessData", {"ptrVi", "ptrVo"});
	for (const structVectorFunction &f : VectorFunctions())
		s += VectorDeclaration(project.szName, f.szName, f.parameters);
	return s;
}

/* The configuration body shared by both forms of ConfigureTAVEnabledDevice. */
std::string ConfigurationBody()
{
	// Sets success and switches on ucDeviceIndex with only a default case, so either overload
	// returns ecAPIFunctionSuccessful for any index without configuring anything.
	return "{\nenAPIReturnCodes    rtrnParameter;\n" + Frame() +
		   RowComment("Initially indicate that the function is successful.") + "\n" +
		   "     rtrnParameter = ecAPIFunctionSuccessful;\n" + TabComment("Configure the selected device.") + "\n" +
		   "\tswitch(ucDeviceIndex) \n\t{ \n\tdefault: \n\n\t\tbreak; \n\n\t} \n" + Frame() +
		   "     return(rtrnParameter);\n}\n\n";
}

std::string SourceConstructors(const structProject &project)
{
	const char *n = project.szName.c_str();
	std::string s;
	/* The hardware constructor. */
	s += FormatText("class%s::class%s( \nint\twVendorCode,\nint\twDeviceID,\nint\twInstance\n) \n", n, n);
	s += "{ \n";
	// Locals that Discover fills; only ptrBaseAddress00 is used after it.
	for (int i = 0; i < 6; ++i)
		s += FormatText("apiPHYSICALADDRESS\tptrBaseAddress%02d; \n", i);
	s += "enAPIReturnCodes\trtrnParameter;\n" + Frame();
	// The platform is created before discovery and handed to every device.
	s += "\tthis->ptrPlatform = new classTAVPlatform;\n\n";
	// Both constructors set szRevisionLevel because ReportRevisionLevel copies it unconditionally.
	s += "\tstrcpy(this->szRevisionLevel, \"REV-20010101000000\");\n\n";
	s += "\trtrnParameter = this->Discover(wVendorCode, wDeviceID, wInstance,\n"
		 "\t\t\t\t &ptrBaseAddress00,&ptrBaseAddress01,&ptrBaseAddress02,\n"
		 "\t\t\t\t &ptrBaseAddress03,&ptrBaseAddress04,&ptrBaseAddress05);\n\n";
	s += TabOpeningRow() + "\tNote the the developer must use the proper base address here.\n" +
		 "\tBaseAddress00 is selected by default.\t\t\t*/ \n\n";
	s += "\tif (rtrnParameter == ecAPIFunctionSuccessful)\n\t{\n";
	// Device i is built with index i, at ptrBaseAddress00 plus its CNST<Name><Dev>OFFSET macro,
	// sharing the platform; the second device gets index 1.
	for (std::size_t i = 0; i < project.devices.size(); ++i)
	{
		const char *d = project.devices[i].c_str();
		s += FormatText("\t\tthis->ptr%s = new class%s(%d, 0, ptrBaseAddress00+CNST%s%sOFFSET, this->ptrPlatform);\n",
						d, d, static_cast<int>(i), n, d);
		// Only device 0 becomes ptrDesignatedDevice; later devices get the assignment commented
		// out, matching the header.
		s += FormatText(i == 0 ? "\t\tthis->ptrDesignatedDevice = this->ptr%s;\n"
							   : "//\t\tthis->ptrDesignatedDevice = this->ptr%s;\n",
						d);
	}
	// On a failed discovery every device pointer and ptrDesignatedDevice are set to NULL. The
	// server application tests ptrDesignatedDevice to treat such an object as not found.
	s += "\t}\n\telse\n\t{\n";
	s += "\t\tprintf(\"ERROR :: Board not found.\\n\");\n";
	for (std::size_t i = 0; i < project.devices.size(); ++i)
	{
		s += FormatText("\t\tthis->ptr%s = NULL;\n", project.devices[i].c_str());
		// The designated pointer is cleared once, next to the first device.
		if (i == 0)
			s += "\t\tthis->ptrDesignatedDevice = NULL;\n";
	}
	s += "\t}\n\n" + Frame() + "} \n\n";

	/* The constructor on a given base address. */
	s += FormatText("\nclass%s::class%s( \napiPHYSICALADDRESS\tptrBaseAddress \n) \n", n, n);
	s += "{ \n" + Frame() + "\tthis->ptrPlatform = new classTAVPlatform;\n\n";
	s += "\tstrcpy(this->szRevisionLevel, \"REV-20010101000000\");\n\n";
	for (std::size_t i = 0; i < project.devices.size(); ++i)
	{
		const char *d = project.devices[i].c_str();
		s += FormatText("\tthis->ptr%s = new class%s(%d, 0, ptrBaseAddress + CNST%s%sOFFSET, this->ptrPlatform);\n",
						d, d, static_cast<int>(i), n, d);
		s += FormatText(i == 0 ? "\tthis->ptrDesignatedDevice = this->ptr%s;\n"
							   : "//\tthis->ptrDesignatedDevice = this->ptr%s;\n",
						d);
	}
	s += Frame() + "} \n\n";

	/* The destructor. */
	s += FormatText("class%s::~class%s(\n)\n", n, n);
	s += "{\n" + Frame();
	for (const std::string &szDev : project.devices)
		s += FormatText("\tdelete this->ptr%s;\n", szDev.c_str());
	s += "\tdelete this->ptrPlatform;\n" + Frame() + "} \n\n";
	return s;
}

std::string SourceReportAndDiscover(const structProject &project)
{
	const char *n = project.szName.c_str();
	std::string s;
	s += FormatText("enAPIReturnCodes    class%s::ReportRevisionLevel(\nchar\t\t\t\t*szString\n)\n{\n"
					"enAPIReturnCodes    rtrnParameter;\n",
					n);
	s += Frame() + RowComment("Initially indicate that the function is successful.") + "\n";
	s += "     rtrnParameter = ecAPIFunctionSuccessful;\n";
	s += RowComment("Print out the revision level of the current build.") + "\n";
	// %% in the format becomes one %, so the generated printf keeps its own %s placeholders; the
	// line prints only when ATTRclass<Name>VERBOSE is defined.
	s += FormatText("     #ifdef    ATTRclass%sVERBOSE\n     printf(\"This object was last built on %%s at %%s\\n\", "
					"__DATE__, __TIME__);\n     #endif\n",
					n);
	s += RowComment("Copy the revision level to the requested string.") + "\n";
	// Copies without a length limit, so the caller's buffer must hold the whole revision text.
	s += "     strcpy(szString, this->szRevisionLevel);\n" + Frame() + "     return(rtrnParameter);\n}\n\n";

	s += FormatText("enAPIReturnCodes    class%s::Discover(\n", n);
	s += "int\t\t\t\twVendorCode,\nint\t\t\t\twDeviceID,\nint\t\t\t\twInstance,\n";
	for (int i = 0; i < 6; ++i)
		s += FormatText("apiPHYSICALADDRESS\t*ptrptrBaseAddress%02d%s\n", i, i < 5 ? "," : "");
	s += ")\n{\nenAPIReturnCodes    rtrnParameter;\n" + Frame();
	s += RowComment("Initially indicate that the function is successful.") + "\n";
	s += "     rtrnParameter = ecAPIFunctionSuccessful;\n";
	s += TabComment("Note this function must be implemented by the developer.") + "\n";
	// Vendor code and device ID both -1, the header's unfilled defaults, fail at once and set all
	// six addresses to NULL.
	s += "\tif ((wVendorCode == -1) && (wDeviceID == -1))\n\t{\n";
	for (int i = 0; i < 6; ++i)
		s += FormatText("\t\t*ptrptrBaseAddress%02d = NULL;\n", i);
	s += "\t\trtrnParameter = ecAPIFunctionFailed;\n\t}\n";
	s += "\telse\n\t{\n" + TabComment("Discovery code goes here.", 2);
	// The search runs only when _VXWORKSPLATFORM_ is defined; otherwise the else branch leaves the
	// six addresses untouched and returns success.
	s += "\t\t\n\t\t#ifdef\t_VXWORKSPLATFORM_ \n\t\tif (pciFindDevice(\n\t\t\twVendorCode,\n\t\t\twDeviceID,\n\t\t\twInstance,\n"
		 "\t\t\t&this->wBus,\n\t\t\t&this->wDevice,\n\t\t\t&this->wFunction\n\t\t) != OK)\n"
		 "\t\t{\n\t\t\trtrnParameter = ecAPIFunctionFailed;\n\t\t}\n\t\telse\n\t\t{\n"
		 "\t\tUINT32\tdwBaseAddressRegister;\n";
	// Each register is read into the one 32-bit word and widened through uintptr_t into the
	// pointer; PCI_CFG_BASE_ADDRESS_3 fills ptrptrBaseAddress03.
	for (int i = 0; i < 6; ++i)
		s += FormatText("\t\tpciConfigInLong(this->wBus, this->wDevice, this->wFunction, PCI_CFG_BASE_ADDRESS_%d, "
						"&dwBaseAddressRegister); *ptrptrBaseAddress%02d = (apiPHYSICALADDRESS)(uintptr_t)dwBaseAddressRegister;\n",
						i, i);
	s += "\t\t}\n\t\t#endif\n\t\t\n\t}\n" + Frame() + "     return(rtrnParameter);\n}\n\n";
	return s;
}

std::string SourceConfigureAndProcess(const structProject &project)
{
	const char *n = project.szName.c_str();
	std::string s;
	s += FormatText("enAPIReturnCodes    class%s::ConfigureTAVEnabledDevice(\napiBYTE\t\t\tucDeviceIndex, \n"
					"char\t\t\t\t*szBitstreamPath \n)\n",
					n);
	s += ConfigurationBody();
	s += FormatText("enAPIReturnCodes    class%s::ConfigureTAVEnabledDevice(\napiBYTE\t\t\tucDeviceIndex, \n"
					"void\t\t\t\t*ptrBitstreamBuffer, \napiDWORD\t\t\tdwBufferLength \n)\n",
					n);
	s += ConfigurationBody();

	s += FormatText("enAPIReturnCodes              class%s::ProcessData(\npntr_classVector              ptrVi,\n"
					"pntr_classVector              ptrVo,\npntr_struct%sFunctionControl  ptrFunctionControl\n)\n",
					n, n);
	s += "{\nenAPIReturnCodes\trtrnParameter;\n" + Frame();
	s += TabComment("Initially indicate that the function is successful.");
	// The result of Vi0Vo0Fc is not kept; ProcessData returns the success it set.
	s += "\trtrnParameter = ecAPIFunctionSuccessful;\n\tthis->Vi0Vo0Fc(ptrVi,ptrVo,ptrFunctionControl);\n";
	s += Frame() + "\treturn(rtrnParameter);\n} \n\n";

	// One definition per entry of VectorFunctions, in its order.
	for (const structVectorFunction &f : VectorFunctions())
	{
		s += FormatText("enAPIReturnCodes              class%s::%s(\n", n, f.szName);
		for (const char *szParameter : f.parameters)
			s += FormatText("pntr_classVector              %s,\n", szParameter);
		s += FormatText("pntr_struct%sFunctionControl  ptrFunctionControl\n)\n", n);
		s += "{\nenAPIReturnCodes\t\t\t\t\trtrnParameter;\n"
			 "structDesignatedDeviceFunctionControl\ttheDeviceFunctionControl={0};\n" +
			 Frame();
		s += TabComment("Initially indicate that the function is successful.");
		s += "\trtrnParameter = ecAPIFunctionSuccessful;\n";
		// The forwarding body exists only when ATTRclassSimulationENABLESIMULATION is defined;
		// otherwise the method returns success without doing anything.
		s += "     #ifdef    ATTRclassSimulationENABLESIMULATION\n";
		// With no designated device, as after a failed discovery, the method returns
		// ecAPIFunctionFailed before touching any device.
		s += "\tif (this->ptrDesignatedDevice == NULL)\n\t\treturn(ecAPIFunctionFailed);\n";
		// Only the vector length is copied; the rest of the device's control struct stays zero
		// from its {0} initializer.
		s += "\ttheDeviceFunctionControl.dwAlgorithmVectorLength = ptrFunctionControl->dwAlgorithmVectorLength;\n";
		s += FormatText("\tthis->ptrDesignatedDevice->%s(", f.szName);
		// The first parameter follows the parenthesis directly, the rest come one per indented
		// line, and &theDeviceFunctionControl ends the list.
		for (std::size_t i = 0; i < f.parameters.size(); ++i)
			s += FormatText(i == 0 ? "%s,\n" : "\t\t\t\t\t\t\t\t %s,\n", f.parameters[i]);
		s += "\t\t\t\t\t\t\t\t &theDeviceFunctionControl\n\t\t\t\t\t\t\t\t );\n\t#else\n\t#endif\n";
		s += Frame() + "\treturn(rtrnParameter);\n} \n\n";
	}
	return s;
}
} // namespace

// Writes the header: guard, banner, includes, device headers, configuration macros, the function
// control struct, the class and its pointer typedef, and an empty extern "C" block.
std::string WriteServerClassHeader(const structProject &project)
{
	const char *n = project.szName.c_str();
	const char *l = project.szLname.c_str();
	std::string s;
	// The guard is tested here but defined only after section vii, below the device includes.
	s += FormatText("#ifndef   class%s_Included \n", n);
	s += BannerOneToThree() + BannerFourToSix();
	s += "#include\t<include/common/classapilibrary.h> \n#include\t<include/server/classsimulation.h>\n"
		 "#include\t<include/common/classobject.h> \n#include  <include/server/classtavplatform.h>\n"
		 "#include  <include/common/classvector.h>\n\n";
	for (const std::string &szDev : project.devices)
	{
		// Device headers sit under the lower-cased project, and the lower-cased device name is
		// used twice. Device Fir in project demo gives _builds/server/demo/devices/fir/classfir.h.
		std::string szLdev = LowerCase(szDev);
		s += FormatText("#include\t<_builds/server/%s/devices/%s/class%s.h> \n", l, szLdev.c_str(), szLdev.c_str());
	}
	s += BannerSeven() + "\n";
	s += FormatText("\n#define   class%s_Included \n\n", n);
	// Simulation mode is written commented out, so the application uses the hardware constructor;
	// the 16384-byte address space is what the application allocates when the mode is enabled.
	s += FormatText("//#define\tATTRclass%sSIMULATIONMODE\n#define\tATTRclass%sSIMULATIONMODEADDRESSSPACE\t16384 \n\n", n, n);
	s += FormatText("#define\tATTRclass%sVECTORELEMENTTYPE\t\tATTRclassSimulationVECTORELEMENTTYPE //See classVector for "
					"type descriptions.\n#define\tATTRclass%sFUNCTIONALDATATYPE\t\tATTRclassSimulationFUNCTIONALDATATYPE\n\n",
					n, n);
	for (std::size_t i = 0; i < project.devices.size(); ++i)
	{
		const char *d = project.devices[i].c_str();
		// One zero offset per device, named CNST<Name><Dev>OFFSET and padded to 40 columns; the
		// constructors add it to the base address.
		std::string szMacro = "CNST" + project.szName + project.devices[i] + "OFFSET";
		s += FormatText("#define\t%-40s     0x00000000\n", szMacro.c_str());
		// As in the class body, only the first device's port structs get live aliases; later
		// devices get the lines commented out.
		const char *szComment = i == 0 ? "" : "//";
		s += FormatText("%s#define\tstruct%sEngineFunctionalPorts\t\tstruct%sFunctionalPorts\n", szComment, n, d);
		s += FormatText("%s#define\tstruct%sEngineBehavioralPorts\t\tstruct%sBehavioralPorts\n\n", szComment, n, d);
	}
	s += FormatText("#ifdef    ATTRclassSimulationENABLESIMULATION\n#define   ATTRclass%sMEMORYDEPTH\t\t\t16384\n#else\n"
					"#define\tATTRclass%sMEMORYDEPTH\t\t\t16384\n#endif\n\n",
					n, n);
	// The application treats -1 for both values as unfilled, so a header left as generated never
	// builds the server object.
	s += FormatText("// These values need to be filled in by user to reflect actual hardware\n"
					"#define\tATTRclass%sVendorCode           -1\n#define\tATTRclass%sDeviceID\t\t-1\n\n",
					n, n);
	s += TabOpeningRow() + RuleRow() + RuleRow() + RuleRow() + RuleRow() + TabClosingRow() + "\n";
	s += "typedef   struct\n{\n";
	// The struct the data task receives from each client: vector length, an address of up to 32
	// characters, a port and an endian flag.
	s += FormatText("     apiDWORD                      dwAlgorithmVectorLength;\n\tchar\t\t\t\t\t\tszIPAddress[32]; \n"
					"\tapiWORD\t\t\t\t\twPort; \n\tapiBOOL\t\t\t\t\tbServerBigEndian;\n\n}    struct%sFunctionControl;\n\n"
					"typedef   struct%sFunctionControl  *pntr_struct%sFunctionControl;\n\n",
					n, n, n);
	s += HeaderMembers(project);
	s += HeaderDeclarations(project);
	// Closes the class, defines the pointer typedef, and adds the --END CLASS-- marker comment.
	s += FormatText(" }; \n\ntypedef\tclass%s\t*pntr_class%s;\t\t\t\t\t\t\t\t\t/* \n--END   CLASS--\t\t\t\t\t\t\t\t\t\t\t\t*/ \n",
					n, n);
	s += Frame();
	// An empty extern "C" block, then the #endif that closes the guard.
	s += "#ifdef __cplusplus \nextern \"C\" { \n#endif \n\n\n#ifdef __cplusplus \n} \n#endif \n#endif \n\n";
	// The header gets carriage returns throughout; rows ending in a blank keep that blank before
	// the carriage return.
	return WithCrLf(s);
}

// Writes the source: banner, its own class header, section vii, then constructors, report and
// discovery, configuration and forwarding, in the header's order.
std::string WriteServerClassSource(const structProject &project)
{
	std::string s;
	s += BannerOneToThree() + BannerFourToSix();
	s += FormatText("#include  <include/server/class%s.h> \n", project.szLname.c_str());
	s += BannerSeven() + "\n\n";
	s += SourceConstructors(project);
	s += SourceReportAndDiscover(project);
	s += SourceConfigureAndProcess(project);
	return WithCrLf(s);
}
