// Description-file parser: tokens, values, sections, component searches,
// parameter lookups and where each operation leaves the file.
#include <include/common/classapilibrary.h>

#include <gtest/gtest.h>

#include <support/testfiles.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace
{

const std::string kDescription =
	"; TAV system description\n"
	"SYSTEM_COMPONENTS\n"
	"SYSTEM_COMPONENT ALPHA 0\n"
	"\tCLOCK 100\n"
	"\tNAME \"a b\"\n"
	"\tOFFSET -5\n"
	"\tCALL f(1,2),3\n"
	"\tLIST 1,2,3\n"
	"\tMIX a=b\n"
	"\tPATH C:\\tav\\[x].bit;old\n"
	"\tSUB_COMPONENT BETA 1\n"
	"\t\tWIDTH 32\n"
	"\tEND\n"
	"END\n"
	"SYSTEM_COMPONENT FPGA2 1\n"
	"\tDEPTH 7\n"
	"\tSUB_COMPONENT DELTA 2\n"
	"\t\tSPEED 9\n"
	"\tEND\n"
	"END\n"
	"  -- SYSTEM_COMPONENT GAMMA 3\n"
	"\t* RATE 4\n"
	"END\n"
	"END\n";

// A description file in a directory of its own, opened for reading.
class ParserFile : public testfiles::TempDirTest
{
protected:
	void TearDown() override
	{
		if (fp_)
			fclose(fp_);
	}
	FILE *Open(const std::string &text)
	{
		if (fp_)
			fclose(fp_);
		text_ = text;
		const std::string path = Path("system.txt");
		testfiles::WriteFile(path, text);
		fp_ = fopen(path.c_str(), "r");
		EXPECT_NE(fp_, nullptr);
		return fp_;
	}
	// Byte position just after the line that holds `line`.
	long After(const std::string &line) const
	{
		size_t at = text_.find(line);
		EXPECT_NE(at, std::string::npos) << line;
		return (long)text_.find('\n', at) + 1;
	}
	long Size() const { return (long)text_.size(); }

	classParser parser;
	char line[256] = {};
	FILE *fp_ = nullptr;
	std::string text_;
};

TEST_F(ParserFile, ParameterValuesFollowTheValueRule)
{
	FILE *fp = Open(kDescription);
	const int32_t alpha = parser.FindSysComponent(fp, line, "ALPHA", 0);
	ASSERT_EQ(alpha, After("SYSTEM_COMPONENT ALPHA 0"));
	const struct
	{
		const char *name;
		const char *value; // null: not found
	} cases[] = {
		{"CLOCK", "100"},
		{"CLO", "CK 100"},		   // the name is a prefix, the rest is value
		{"NAME", "a b"},		   // between the quotes
		{"OFFSET", "5"},		   // the minus sign comes before the first digit
		{"CALL", "f(1,2)"},		   // a comma after a closed parenthesis ends it
		{"LIST", "1,2,3"},		   // no parenthesis: commas belong to the value
		{"MIX", "a"},			   // = ends the value
		{"PATH", "C:\\tav\\[x].bit"}, // ; ends the value
		{"WIDTH", "32"},		   // a sub-component line does not end the list
		{"DEPTH", nullptr},		   // only after an END line
		{"MISSING", nullptr},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		ASSERT_EQ(fseek(fp, alpha, SEEK_SET), 0);
		char *value = parser.FindParameter(fp, line, c.name, (apiDWORD)alpha);
		if (c.value)
		{
			ASSERT_EQ(value, szclassAPILibraryNonTerminal);
			EXPECT_STREQ(value, c.value);
		}
		else
		{
			EXPECT_EQ(value, nullptr);
			EXPECT_STREQ(szclassAPILibraryNonTerminal, "");
		}
		EXPECT_EQ(ftell(fp), alpha);
	}
}

// Find a component, read its parameters, then find the next component and
// a sub-component that lies before it: each search starts at the top.
TEST_F(ParserFile, SearchesAfterParameterLookupsStillFindEverything)
{
	FILE *fp = Open(kDescription);
	const int32_t alpha = parser.FindSysComponent(fp, line, "ALPHA", 0);
	ASSERT_NE(alpha, 0);
	ASSERT_EQ(fseek(fp, alpha, SEEK_SET), 0);
	ASSERT_NE(parser.FindParameter(fp, line, "CLOCK", (apiDWORD)alpha), nullptr);
	ASSERT_NE(parser.FindParameter(fp, line, "LIST", (apiDWORD)alpha), nullptr);

	const int32_t fpga = parser.FindSysComponent(fp, line, "FPGA2", 1);
	ASSERT_EQ(fpga, After("SYSTEM_COMPONENT FPGA2 1"));
	EXPECT_EQ(ftell(fp), 0);
	ASSERT_EQ(fseek(fp, fpga, SEEK_SET), 0);
	char *depth = parser.FindParameter(fp, line, "DEPTH", (apiDWORD)fpga);
	ASSERT_NE(depth, nullptr);
	EXPECT_STREQ(depth, "7");

	EXPECT_EQ(parser.FindSubComponent(fp, line, "BETA", 1), After("SUB_COMPONENT BETA 1"));
	ASSERT_EQ(fseek(fp, 0, SEEK_END), 0);
	EXPECT_EQ(parser.FindSysComponent(fp, line, "ALPHA", 0), alpha);
	ASSERT_EQ(fseek(fp, 0, SEEK_END), 0);
	EXPECT_EQ(parser.FindSubComponent(fp, line, "DELTA", 2), After("SUB_COMPONENT DELTA 2"));
}

TEST_F(ParserFile, ComponentSearchMatchesNamePrefixAndWholeNumber)
{
	FILE *fp = Open(kDescription);
	const struct
	{
		const char *name;
		apiWORD number;
		const char *line; // null: not found
	} cases[] = {
		{"ALPHA", 0, "SYSTEM_COMPONENT ALPHA 0"},
		{"AL", 0, "SYSTEM_COMPONENT ALPHA 0"},
		{"FPGA2", 1, "SYSTEM_COMPONENT FPGA2 1"},
		{"FPGA", 2, "SYSTEM_COMPONENT FPGA2 1"}, // the number read is the 2 of FPGA2
		{"FPGA", 1, nullptr},
		{"GAMMA", 3, "SYSTEM_COMPONENT GAMMA 3"}, // leading punctuation is free
		{"ALPHA", 1, nullptr},
		{"BETA", 1, nullptr}, // a sub-component, not a component
		{"ZETA", 0, nullptr},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.name << " " << c.number);
		const int32_t found = parser.FindSysComponent(fp, line, c.name, c.number);
		if (c.line)
		{
			EXPECT_EQ(found, After(c.line));
			EXPECT_EQ(ftell(fp), 0); // success leaves the file at its start
		}
		else
		{
			EXPECT_EQ(found, 0);
			EXPECT_EQ(ftell(fp), Size()); // the search ran to the end of the file
		}
	}
}

TEST_F(ParserFile, SubComponentSearches)
{
	FILE *fp = Open(kDescription);
	EXPECT_EQ(parser.FindSubComponent(fp, line, "BETA", 1), After("SUB_COMPONENT BETA 1"));
	EXPECT_EQ(parser.FindSubComponent(fp, line, "DELTA", 2), After("SUB_COMPONENT DELTA 2"));
	EXPECT_EQ(parser.FindSubComponent(fp, line, "BETA", 2), 0);
	EXPECT_EQ(parser.FindSubComponent(fp, line, "ALPHA", 0), 0);

	const struct
	{
		const char *component;
		apiWORD instance;
		const char *sub;
		apiWORD number;
		const char *line;
	} embedded[] = {
		{"ALPHA", 0, "BETA", 1, "SUB_COMPONENT BETA 1"},
		{"ALPHA", 0, "DELTA", 2, "SUB_COMPONENT DELTA 2"}, // not confined to the block
		{"FPGA2", 1, "DELTA", 2, "SUB_COMPONENT DELTA 2"},
		{"FPGA2", 1, "BETA", 1, nullptr}, // BETA lies before FPGA2
		{"ZETA", 0, "BETA", 1, nullptr},
		{"ALPHA", 0, "BETA", 3, nullptr},
	};
	for (const auto &c : embedded)
	{
		SCOPED_TRACE(testing::Message() << c.component << " " << c.sub << " " << c.number);
		const int32_t found = parser.FindEmbeddedComponent(fp, line, c.component, c.instance, c.sub, c.number);
		if (c.line)
		{
			EXPECT_EQ(found, After(c.line));
			EXPECT_EQ(ftell(fp), 0);
		}
		else
			EXPECT_EQ(found, 0);
	}
}

TEST_F(ParserFile, MissingOrEmptySectionHasNoComponents)
{
	const struct
	{
		const char *name;
		std::string text;
		long where; // file position after the failed search; -1: end of file
	} cases[] = {
		{"no section", "SYSTEM_COMPONENT ALPHA 0\nCLOCK 1\nEND\n", 0},
		{"empty file", "", 0},
		{"empty section", "SYSTEM_COMPONENTS\nEND\nSYSTEM_COMPONENT ALPHA 0\nEND\n", 22},
		{"ENDX ends too", "SYSTEM_COMPONENTS\n  ENDX\nSYSTEM_COMPONENT ALPHA 0\nEND\n", 25},
		{"header last", "SYSTEM_COMPONENTS\n", -1},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		FILE *fp = Open(c.text);
		EXPECT_EQ(parser.FindSysComponent(fp, line, "ALPHA", 0), 0);
		EXPECT_EQ(ftell(fp), c.where < 0 ? Size() : c.where);
		EXPECT_EQ(parser.FindSubComponent(fp, line, "ALPHA", 0), 0);
		EXPECT_EQ(parser.FindEmbeddedComponent(fp, line, "ALPHA", 0, "BETA", 0), 0);
	}
}

TEST_F(ParserFile, SeekSectionFindsHeaderOrRewinds)
{
	FILE *fp = Open(kDescription);
	EXPECT_EQ(parser.SeekSection(fp, line, "SYSTEM_COMPONENTS", 0), TRUE);
	EXPECT_STREQ(line, "SYSTEM_COMPONENTS\n");
	const long header = After("SYSTEM_COMPONENTS");
	EXPECT_EQ(ftell(fp), header);

	// The offset moves forward from where the file is: past the header, no section.
	rewind(fp);
	EXPECT_EQ(parser.SeekSection(fp, line, "SYSTEM_COMPONENTS", (apiDWORD)header), FALSE);
	EXPECT_EQ(ftell(fp), 0);
	// Any first token that begins with the word will do.
	EXPECT_EQ(parser.SeekSection(fp, line, "SYSTEM_COMP", 0), TRUE);
	EXPECT_EQ(ftell(fp), header);
}

// A line longer than 255 characters is read in pieces that count as lines.
TEST_F(ParserFile, LongLinesAreReadInPieces)
{
	const std::string longValue(290, 'v');
	FILE *fp = Open("SYSTEM_COMPONENTS\n"
					"SYSTEM_COMPONENT ALPHA 0\n" +
					std::string(255, '-') + "WIDE 42\n" + "\tLONGVAL " + longValue + "\n" +
					std::string(600, ' ') + "\n" + "CLOCK 5\n" + "END\n");
	const int32_t alpha = parser.FindSysComponent(fp, line, "ALPHA", 0);
	ASSERT_EQ(alpha, After("SYSTEM_COMPONENT ALPHA 0"));
	const struct
	{
		const char *name;
		std::string value;
	} cases[] = {
		{"WIDE", "42"},								  // the second piece of its line
		{"LONGVAL", std::string(255 - 9, 'v')},		  // what the first piece holds
		{"CLOCK", "5"},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.name);
		ASSERT_EQ(fseek(fp, alpha, SEEK_SET), 0);
		char *value = parser.FindParameter(fp, line, c.name, (apiDWORD)alpha);
		ASSERT_NE(value, nullptr);
		EXPECT_EQ(std::string(value), c.value);
		EXPECT_LT(strlen(line), 256u);
	}
}

TEST_F(ParserFile, CarriageReturnLineEndsEndValues)
{
	FILE *fp = Open("SYSTEM_COMPONENTS\r\nSYSTEM_COMPONENT ALPHA 0\r\nCLOCK 100\r\nEND\r\n");
	const int32_t alpha = parser.FindSysComponent(fp, line, "ALPHA", 0);
	ASSERT_EQ(alpha, After("SYSTEM_COMPONENT ALPHA 0"));
	ASSERT_EQ(fseek(fp, alpha, SEEK_SET), 0);
	char *value = parser.FindParameter(fp, line, "CLOCK", (apiDWORD)alpha);
	ASSERT_NE(value, nullptr);
	EXPECT_STREQ(value, "100");
}

TEST_F(ParserFile, ResultBufferIsSharedByAllParsers)
{
	FILE *fp = Open(kDescription);
	classParser other;
	const int32_t alpha = parser.FindSysComponent(fp, line, "ALPHA", 0);
	ASSERT_EQ(fseek(fp, alpha, SEEK_SET), 0);
	char *first = parser.FindParameter(fp, line, "CLOCK", (apiDWORD)alpha);
	char *second = other.FindParameter(fp, line, "OFFSET", (apiDWORD)alpha);
	EXPECT_EQ(first, second);
	EXPECT_STREQ(first, "5");
	// The line buffer holds the last line read.
	EXPECT_STREQ(line, "\tOFFSET -5\n");
}

TEST(ParserTokens, FirstTokenOfTheText)
{
	classParser parser;
	const std::string blanks300(300, ' ');
	const struct
	{
		std::string text;
		long token; // offset of the token start; -1: null
	} cases[] = {
		{"CLOCK 1", 0},
		{"  \t-- CLOCK", 6},
		{"  _x", 2},
		{" (a", 1},
		{" .5", 1},
		{" \"q\"", 1},
		{" 7", 1},
		{"", -1},
		{" \t;#-\n", -1},
		{blanks300 + "A", 256}, // 256 characters passed without a token
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.text.substr(0, 20));
		char *token = parser.GetToken(c.text.c_str());
		if (c.token < 0)
			EXPECT_EQ(token, nullptr);
		else
			EXPECT_EQ(token, c.text.c_str() + c.token);
	}
	EXPECT_EQ(parser.GetToken(nullptr), nullptr);

	const struct
	{
		const char *text;
		const char *label;
		bool found;
	} labels[] = {
		{"END\n", "END", true},
		{"  ENDX 1", "END", true}, // a prefix comparison
		{"EN", "END", false},
		{"XEND", "END", false},
		{"A END", "END", false}, // only the first token counts
		{"-", "END", false},
	};
	for (const auto &c : labels)
	{
		SCOPED_TRACE(c.text);
		char *token = parser.FindToken(c.text, c.label);
		if (c.found)
			EXPECT_EQ(token, parser.GetToken(c.text));
		else
			EXPECT_EQ(token, nullptr);
	}
}

TEST(ParserCopy, CopiesStopAtTheRuleAndTheBufferSize)
{
	classParser parser;
	const std::string long400(400, 'z');
	const struct
	{
		bool delimiter; // CopyToDelimiter, else CopyNonTerminal
		const char *source;
		apiDWORD length;
		std::string expected;
	} cases[] = {
		{false, "abc_1:/\\[]x y", 64, "abc_1:/\\[]x"},
		{false, "abc.def", 64, "abc"},
		{false, " abc", 64, ""},
		{false, "abcdef", 4, "abc"},
		{false, "abcdef", 1, ""},
		{false, nullptr, 8, ""},
		{true, nullptr, 8, " "},
		{true, "  \"a b\" rest", 64, "a b"},
		{true, " -5", 64, "5"},
		{true, "f(1,2),3", 64, "f(1,2)"},
		{true, "g(1,(2),3),4", 64, "g(1,(2)"}, // any closed parenthesis, not nesting
		{true, "1,2,3", 64, "1,2,3"},
		{true, "x ._:/\\[]()><%+*^-!~|'@y\tz", 64, "x ._:/\\[]()><%+*^-!~|'@y"},
		{true, "a=b", 64, "a"},
		{true, "a#b", 64, "a"},
		{true, "a;b", 64, "a"},
		{true, "\"\"", 64, ""},
		{true, "   ", 64, ""},
		{true, "abcdef", 4, "abc"},
		{true, long400.c_str(), 256, std::string(255, 'z')},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(testing::Message() << (c.delimiter ? "delimiter " : "nonterminal ")
										<< (c.source ? c.source : "(null)"));
		char out[300];
		memset(out, '#', sizeof out);
		char *result = c.delimiter ? parser.CopyToDelimiter(out, c.source, c.length)
								   : parser.CopyNonTerminal(out, c.source, c.length);
		EXPECT_EQ(result, out);
		EXPECT_EQ(std::string(out), c.expected);
		// Nothing written past the terminator.
		for (size_t i = c.expected.size() + 1; i < sizeof out; ++i)
			ASSERT_EQ(out[i], '#') << "byte " << i;
	}
	char untouched = '#';
	parser.CopyToDelimiter(&untouched, "abc", 0);
	parser.CopyNonTerminal(&untouched, "abc", 0);
	EXPECT_EQ(untouched, '#');
}

TEST(ParserBadInput, NullArgumentsFindNothing)
{
	classParser parser;
	char line[256];
	EXPECT_EQ(parser.SeekSection(nullptr, line, "SYSTEM_COMPONENTS", 0), FALSE);
	EXPECT_EQ(parser.FindSysComponent(nullptr, line, "A", 0), 0);
	EXPECT_EQ(parser.FindSubComponent(nullptr, line, "A", 0), 0);
	EXPECT_EQ(parser.FindEmbeddedComponent(nullptr, line, "A", 0, "B", 0), 0);
	EXPECT_EQ(parser.FindParameter(nullptr, line, "A", 0), nullptr);
	EXPECT_EQ(parser.FindToken("A", nullptr), nullptr);
}

} // namespace
