/*
 * registerlist.cpp - reading the register list the way the C formatted input
 * of the list's format reads it, conversion by conversion, so that skipped
 * records and the start of the next record come out as that input gives them.
 */
#include "registerlist.h"

#include <tools/common/quotedtext.h>

#include <cctype>
#include <cstdint>
#include <cstdio>

namespace
{
class RecordReader
{
public:
	explicit RecordReader(const std::string &szText) : szText(szText) {}

	enum enResult
	{
		ecConverted,
		ecMatchFailure, /* the characters at the cursor do not convert */
		ecEndOfInput,
		ecTooLong
	};

	bool AtEnd() const { return uPos >= szText.size(); }
	std::size_t Pos() const { return uPos; }
	/* Where the last conversion began (after the white space it skipped). */
	std::size_t LastStart() const { return uLastStart; }
	bool LastNegative() const { return bLastNegative; }
	/* The last conversion stopped inside a token: its rest is read next. */
	bool InsideToken() const
	{
		return uPos < szText.size() && !std::isspace(static_cast<unsigned char>(szText[uPos]));
	}
	/* The characters from `uFrom` to the next white space. */
	std::string TokenAt(std::size_t uFrom) const
	{
		std::size_t uEnd = uFrom;
		while (uEnd < szText.size() && !std::isspace(static_cast<unsigned char>(szText[uEnd])))
			++uEnd;
		return szText.substr(uFrom, uEnd - uFrom);
	}
	std::string Between(std::size_t uFrom, std::size_t uTo) const { return szText.substr(uFrom, uTo - uFrom); }
	/* The next token after `uFrom`, skipping white space; empty at the end. */
	std::string NextToken(std::size_t uFrom) const
	{
		while (uFrom < szText.size() && std::isspace(static_cast<unsigned char>(szText[uFrom])))
			++uFrom;
		return TokenAt(uFrom);
	}
	/* Line number (from 1) of position `uAt`; positions asked for mostly grow. */
	std::size_t LineOf(std::size_t uAt)
	{
		if (uAt < uLinePos)
			uLinePos = 0, uLine = 1;
		for (; uLinePos < uAt && uLinePos < szText.size(); ++uLinePos)
			if (szText[uLinePos] == '\n')
				++uLine;
		return uLine;
	}

	void SkipSpace()
	{
		while (uPos < szText.size() && std::isspace(static_cast<unsigned char>(szText[uPos])))
			++uPos;
	}

	/* "%s" into a field of CNSTRegisterListTOKENLIMIT characters. */
	enResult Text(std::string &szToken)
	{
		SkipSpace();
		if (AtEnd())
			return ecEndOfInput;
		uLastStart = uPos;
		std::size_t uStart = uPos;
		while (uPos < szText.size() && !std::isspace(static_cast<unsigned char>(szText[uPos])))
			++uPos;
		szToken.assign(szText, uStart, uPos - uStart);
		return szToken.size() > CNSTRegisterListTOKENLIMIT ? ecTooLong : ecConverted;
	}

	/*
	 * An integer conversion: optional sign, an optional 0x prefix when
	 * `wBase` is 16, then digits. `uMaxDigits` bounds the digits (0: no
	 * bound); the prefix and the sign do not count against it. As with the
	 * formatted input, a sign without digits is consumed and fails, and a
	 * "0x" without digits after it reads as 0 with the x consumed.
	 * The value is returned modulo 2^64, negated for a minus sign; larger
	 * magnitudes saturate as the C conversion functions do.
	 */
	enResult Integer(unsigned wBase, bool bSigned, std::size_t uMaxDigits, uint64_t &qwValue)
	{
		SkipSpace();
		if (AtEnd())
			return ecEndOfInput;
		uLastStart = uPos;
		bool bNegative = false;
		if (szText[uPos] == '+' || szText[uPos] == '-')
		{
			bNegative = szText[uPos] == '-';
			++uPos;
		}
		std::size_t uDigits = 0; /* digits counted against uMaxDigits */
		bool bAnyDigit = false;
		bool bOverflow = false;
		uint64_t qwMagnitude = 0;
		if (uPos < szText.size() && szText[uPos] == '0')
		{
			++uPos;
			++uDigits;
			bAnyDigit = true;
			if (wBase == 16 && uPos < szText.size() && (szText[uPos] == 'x' || szText[uPos] == 'X'))
			{
				++uPos;
				uDigits = 0; /* the prefix is no digit of the value */
			}
		}
		while (uPos < szText.size() && (uMaxDigits == 0 || uDigits < uMaxDigits))
		{
			unsigned char c = static_cast<unsigned char>(szText[uPos]);
			unsigned uDigit;
			if (std::isdigit(c))
				uDigit = c - '0';
			else if (wBase == 16 && std::isxdigit(c))
				uDigit = static_cast<unsigned>(std::tolower(c) - 'a' + 10);
			else
				break;
			if (qwMagnitude > (UINT64_MAX - uDigit) / wBase)
				bOverflow = true;
			else
				qwMagnitude = qwMagnitude * wBase + uDigit;
			++uPos;
			++uDigits;
			bAnyDigit = true;
		}
		bLastNegative = bNegative;
		if (!bAnyDigit)
			return ecMatchFailure;
		if (bSigned)
		{
			/* strtol: the magnitude saturates at LONG_MAX, or LONG_MIN when negative. */
			const uint64_t qwLimit = bNegative ? (uint64_t(1) << 63) : (uint64_t(1) << 63) - 1;
			if (bOverflow || qwMagnitude > qwLimit)
				qwMagnitude = qwLimit;
		}
		else if (bOverflow)
		{
			qwValue = UINT64_MAX; /* strtoul saturates, whatever the sign */
			return ecConverted;
		}
		qwValue = bNegative ? uint64_t(0) - qwMagnitude : qwMagnitude;
		return ecConverted;
	}

private:
	const std::string &szText;
	std::size_t uPos = 0;
	std::size_t uLastStart = 0;
	bool bLastNegative = false;
	std::size_t uLinePos = 0, uLine = 1;
};

const char *const kTextFieldNames[] = {"register name", "readable flag", "writeable flag",
									   "initialise flag", "width type"};

/* A number field of a record: how it reads, what it keeps and what a token
 * that stops early hands its rest to. */
struct structNumberField
{
	const char *szName;
	unsigned wBase;
	bool bSigned;
	std::size_t uMaxDigits;
	const char *szNext;
};
const structNumberField kOffset = {"offset", 16, false, 0, "start bit"};
const structNumberField kStartBit = {"start bit", 10, true, 0, "bit count"};
const structNumberField kBitCount = {"bit count", 10, true, 0, "readable flag"};
const structNumberField kInitialValue = {"initial value", 16, false, 8, "width type"};

/* A token as a message shows it: escaped, and cut when long. */
std::string Quote(const std::string &s) { return quotedtext::Quoted(s); }

std::string Hex(uint32_t dw, int nDigits)
{
	char sz[16];
	std::snprintf(sz, sizeof sz, "0x%0*X", nDigits, static_cast<unsigned>(dw));
	return sz;
}

/* What one attempt at a record noticed: the reasons why a converted record
 * reads differently from its text, or why it was skipped. */
struct structAttempt
{
	struct structNote
	{
		std::size_t uAt;
		std::string szText;
	};
	std::vector<structNote> notes;
	int nConverted = 0;				/* fields converted so far */
	std::size_t uSplitEnd = SIZE_MAX; /* where the last token that stopped early stopped */
	std::string szSplit;			/* its wording: <field> "<token>" stops at "<rest>" */
};

/* Converts one number field; notes a token that stops early and a value that
 * does not fit. */
RecordReader::enResult ReadNumber(RecordReader &reader, const structNumberField &f, structAttempt &a,
								  uint64_t &qw)
{
	RecordReader::enResult ec = reader.Integer(f.wBase, f.bSigned, f.uMaxDigits, qw);
	if (ec != RecordReader::ecConverted)
		return ec;
	++a.nConverted;
	const std::size_t uStart = reader.LastStart();
	const std::string szRead = reader.Between(uStart, reader.Pos());
	std::string szKept;
	if (&f == &kOffset && ((reader.LastNegative() && qw != 0) || qw > 0xFFFF))
		szKept = "does not fit 16 bits and is taken as " + Hex(static_cast<uint16_t>(qw), 4);
	else if (f.bSigned && static_cast<int64_t>(qw) != static_cast<uint16_t>(qw))
		szKept = "does not fit 0 to 65535 and is taken as " + std::to_string(static_cast<uint16_t>(qw));
	else if (&f == &kInitialValue && reader.LastNegative() && qw != 0)
		szKept = "is taken as " + Hex(static_cast<uint32_t>(qw), 8);
	if (!szKept.empty())
		a.notes.push_back({uStart, std::string(f.szName) + " " + Quote(szRead) + " " + szKept});
	if (reader.InsideToken())
	{
		const std::string szRest = reader.TokenAt(reader.Pos());
		a.szSplit = std::string(f.szName) + " " + Quote(reader.TokenAt(uStart)) + " stops at " + Quote(szRest);
		a.uSplitEnd = reader.Pos();
		a.notes.push_back({uStart, a.szSplit + ", which goes on as the " + f.szNext});
	}
	return ec;
}
} // namespace

bool ParseRegisterList(const std::string &szText, std::vector<structRegisterRecord> &records,
					   std::string &szError, std::vector<structRegisterListWarning> *ptrWarnings)
{
	RecordReader reader(szText);
	records.clear();
	records.reserve(szText.size() / 24);
	bool bResumed = false; /* this attempt starts where a skipped record stopped */
	auto warn = [&](std::size_t uAt, const std::string &szWarning) {
		if (ptrWarnings)
			ptrWarnings->push_back({reader.LineOf(uAt), szWarning});
	};
	for (;;)
	{
		structRegisterRecord r{};
		structAttempt a;
		uint64_t qw = 0;
		RecordReader::enResult ec;
		int nTextField = 0;
		std::string *ptrTooLong = nullptr;
		const structNumberField *ptrFailed = nullptr; /* the number field that did not convert */
		std::size_t uRecordStart = SIZE_MAX;

		/* Each step returns from the attempt when its conversion fails. */
		auto text = [&](std::string &s, int nField) {
			ec = reader.Text(s);
			if (ec == RecordReader::ecTooLong)
			{
				nTextField = nField;
				ptrTooLong = &s;
			}
			if (ec == RecordReader::ecConverted)
				++a.nConverted;
			return ec == RecordReader::ecConverted;
		};
		auto number = [&](const structNumberField &f) {
			ec = ReadNumber(reader, f, a, qw);
			if (ec == RecordReader::ecMatchFailure)
				ptrFailed = &f;
			return ec == RecordReader::ecConverted;
		};
		bool bComplete = false;
		do
		{
			if (!text(r.szName, 0))
				break;
			uRecordStart = reader.LastStart();
			if (!number(kOffset))
				break;
			r.wOffset = static_cast<uint16_t>(qw);
			if (!number(kStartBit))
				break;
			r.wStartBit = static_cast<uint16_t>(qw);
			if (!number(kBitCount))
				break;
			r.wNumberOfBits = static_cast<uint16_t>(qw);
			if (!text(r.szReadable, 1) || !text(r.szWriteable, 2) || !text(r.szInitialize, 3))
				break;
			if (!number(kInitialValue))
				break;
			r.dwInitializedValue = static_cast<uint32_t>(qw);
			if (!text(r.szWidthType, 4))
				break;
			bComplete = true;
		} while (false);

		if (ptrTooLong)
		{
			szError = std::string(kTextFieldNames[nTextField]) + " " + Quote(*ptrTooLong) + " is longer than " +
					  std::to_string(CNSTRegisterListTOKENLIMIT) + " characters";
			return false;
		}
		if (bComplete)
		{
			records.push_back(r);
			if (bResumed)
				a.notes.insert(a.notes.begin(),
							   {uRecordStart, "it starts at " + Quote(reader.TokenAt(uRecordStart)) +
												  ", where the skipped record stopped"});
			if (!a.notes.empty())
			{
				std::string szWarning = "register " + Quote(r.szName) + " reinterpreted: " + a.notes[0].szText;
				for (std::size_t i = 1; i < a.notes.size(); ++i)
					szWarning += "; " + a.notes[i].szText;
				warn(a.notes[0].uAt, szWarning);
			}
			bResumed = false;
		}
		else if (ec == RecordReader::ecEndOfInput)
		{
			if (a.nConverted > 0)
				warn(uRecordStart, "record " + Quote(r.szName) + " skipped: the list ends after " +
									   std::to_string(a.nConverted) + " of its 9 fields");
			return true;
		}
		else
		{
			/* A record that did not convert is dropped; the next one starts where it failed. */
			const std::size_t uFailAt = reader.LastStart();
			const std::string szKind = ptrFailed->wBase == 16 ? "hexadecimal" : "decimal";
			std::string szWhy = uFailAt == a.uSplitEnd
									? a.szSplit + ", which is no " + szKind + " " + ptrFailed->szName
									: std::string(ptrFailed->szName) + " " + Quote(reader.TokenAt(uFailAt)) +
										  " is not a " + szKind + " number";
			const std::string szNext = reader.NextToken(reader.Pos());
			szWhy += szNext.empty() ? "; nothing follows" : "; the next record starts at " + Quote(szNext);
			warn(uFailAt, "record " + Quote(r.szName) + " skipped: " + szWhy);
			bResumed = true;
		}
	}
}
