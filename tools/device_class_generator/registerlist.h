/*
 * registerlist.h - the register-list file of a device class.
 *
 * A register list is a sequence of records of nine whitespace-separated
 * tokens, read as the C formatted input "%s %hX %hd %hd %s %s %s %08lX %s"
 * reads them: name, offset (hexadecimal, 16 bits kept), start bit and bit
 * count (decimal, 16 bits kept), the readable, writeable and initialise
 * expressions, the initial value (hexadecimal, up to eight digits after an
 * optional 0x prefix) and the width type. A record whose numbers do not
 * convert is skipped; the characters that failed stay unread and start the
 * next record. Text tokens longer than their 31-character field are refused.
 *
 * Such a list still generates, but what it generates is not what its author
 * wrote, so the reader also tells, one line per record, which records it
 * skipped and which it read differently from their text: a record that starts
 * where a skipped one stopped, a number that stops inside its token (the rest
 * becomes the next field) and a number that does not fit its field.
 */
#ifndef TOOLS_DEVICE_CLASS_GENERATOR_REGISTERLIST_H
#define TOOLS_DEVICE_CLASS_GENERATOR_REGISTERLIST_H

#include <cstdint>
#include <string>
#include <vector>

struct structRegisterRecord
{
	std::string szName;
	uint16_t wOffset;
	uint16_t wStartBit;
	uint16_t wNumberOfBits;
	std::string szReadable;
	std::string szWriteable;
	std::string szInitialize;
	uint32_t dwInitializedValue;
	std::string szWidthType;
};

/* Longest text token a record may hold. */
constexpr std::size_t CNSTRegisterListTOKENLIMIT = 31;

/* A skipped or reinterpreted record: the line (from 1) that holds the
 * characters in question and what happened, without a line end. */
struct structRegisterListWarning
{
	std::size_t uLine;
	std::string szText;
};

/* Reads every record of `szText` into `records`, in file order, and, when
 * `ptrWarnings` is given, one warning per skipped or reinterpreted record.
 * Returns false with `szError` set when a token is longer than its field. */
bool ParseRegisterList(const std::string &szText, std::vector<structRegisterRecord> &records,
					   std::string &szError, std::vector<structRegisterListWarning> *ptrWarnings = nullptr);

#endif
