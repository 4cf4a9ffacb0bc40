/*
 * registerlist.cpp - reading the register list the way the C formatted input
 * of the list's format reads it, conversion by conversion, so that skipped
 * records and the start of the next record come out as that input gives them.
 */
#include "registerlist.h"

#include <cctype>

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
};

const char *const kTextFieldNames[] = {"register name", "readable flag", "writeable flag",
									   "initialise flag", "width type"};
} // namespace

bool ParseRegisterList(const std::string &szText, std::vector<structRegisterRecord> &records,
					   std::string &szError)
{
	RecordReader reader(szText);
	records.clear();
	records.reserve(szText.size() / 24);
	for (;;)
	{
		structRegisterRecord r{};
		uint64_t qw = 0;
		RecordReader::enResult ec;
		int nTextField = 0;
		std::string *ptrTooLong = nullptr;

		/* Each step returns from the attempt when its conversion fails. */
		auto text = [&](std::string &s, int nField) {
			ec = reader.Text(s);
			if (ec == RecordReader::ecTooLong)
			{
				nTextField = nField;
				ptrTooLong = &s;
			}
			return ec == RecordReader::ecConverted;
		};
		bool bComplete = false;
		do
		{
			if (!text(r.szName, 0))
				break;
			if ((ec = reader.Integer(16, false, 0, qw)) != RecordReader::ecConverted)
				break;
			r.wOffset = static_cast<uint16_t>(qw);
			if ((ec = reader.Integer(10, true, 0, qw)) != RecordReader::ecConverted)
				break;
			r.wStartBit = static_cast<uint16_t>(qw);
			if ((ec = reader.Integer(10, true, 0, qw)) != RecordReader::ecConverted)
				break;
			r.wNumberOfBits = static_cast<uint16_t>(qw);
			if (!text(r.szReadable, 1) || !text(r.szWriteable, 2) || !text(r.szInitialize, 3))
				break;
			if ((ec = reader.Integer(16, false, 8, qw)) != RecordReader::ecConverted)
				break;
			r.dwInitializedValue = static_cast<uint32_t>(qw);
			if (!text(r.szWidthType, 4))
				break;
			bComplete = true;
		} while (false);

		if (ptrTooLong)
		{
			szError = std::string(kTextFieldNames[nTextField]) + " \"" + ptrTooLong->substr(0, 64) +
					  (ptrTooLong->size() > 64 ? "..." : "") + "\" is longer than " +
					  std::to_string(CNSTRegisterListTOKENLIMIT) + " characters";
			return false;
		}
		if (bComplete)
			records.push_back(r);
		else if (ec == RecordReader::ecEndOfInput)
			return true;
		/* A record that did not convert is dropped; the next one starts where it failed. */
	}
}
