/*
 * quotedtext.h - text taken from input, made fit for a one-line message.
 *
 * The host tools report bad input on one line of standard error. Names,
 * paths and tokens come from files and arguments and may hold any byte: a
 * NUL would cut the message short, an escape sequence would act on the
 * terminal, a line end would split the line. Here every byte outside
 * printable ASCII is shown as an escape, and the quote and the backslash get
 * a backslash of their own, so what is shown can be read back exactly.
 * A name of any length is cut after its first characters, with its length.
 *
 * Standard library only: every host tool may include it.
 */
#ifndef TOOLS_COMMON_QUOTEDTEXT_H
#define TOOLS_COMMON_QUOTEDTEXT_H

#include <cstddef>
#include <string>
#include <string_view>

namespace quotedtext
{
/* Characters of a long text that a message shows. */
constexpr std::size_t CNSTQuotedTextSHOWN = 40;

/* Every byte printable: \n, \r and \t for the line ends and tab, \xNN for the
 * other control bytes and for every byte from 0x7F up, \" and \\ for the
 * quote and the backslash. */
inline std::string Escaped(std::string_view s)
{
	static const char kHex[] = "0123456789abcdef";
	std::string r;
	r.reserve(s.size());
	for (char c : s)
	{
		const unsigned char b = static_cast<unsigned char>(c);
		if (c == '"' || c == '\\')
			r += '\\', r += c;
		else if (c == '\n')
			r += "\\n";
		else if (c == '\r')
			r += "\\r";
		else if (c == '\t')
			r += "\\t";
		else if (b < 0x20 || b >= 0x7F)
			r += "\\x", r += kHex[b >> 4], r += kHex[b & 0xF];
		else
			r += c;
	}
	return r;
}

namespace detail
{
inline std::string LengthNote(std::string_view s, std::size_t uShown)
{
	return s.size() > uShown ? "... (" + std::to_string(s.size()) + " characters)" : std::string();
}
} // namespace detail

/* Escaped; a text longer than uShown bytes shows its first uShown and its
 * length: abcd... (100001 characters). */
inline std::string Shortened(std::string_view s, std::size_t uShown = CNSTQuotedTextSHOWN)
{
	return Escaped(s.substr(0, uShown)) + detail::LengthNote(s, uShown);
}

/* Between double quotes, cut like Shortened: "abcd"... (100001 characters). */
inline std::string Quoted(std::string_view s, std::size_t uShown = CNSTQuotedTextSHOWN)
{
	return "\"" + Escaped(s.substr(0, uShown)) + "\"" + detail::LengthNote(s, uShown);
}

/* Between double quotes, never cut: for paths, which a message names whole. */
inline std::string QuotedInFull(std::string_view s) { return "\"" + Escaped(s) + "\""; }
} // namespace quotedtext

#endif
