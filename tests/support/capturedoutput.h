/*
 * capturedoutput.h - a call made with standard output captured, for a test
 * that checks what the code under test prints.
 *
 * GoogleTest writes a failure to standard output when the check fails: a
 * check made while the output is captured writes its message into the
 * capture, and a test that drops or compares the captured text loses it.
 * So the call runs alone under the capture (no checks in it), the text is
 * taken, and the checks come after, with the text in their messages.
 */
#ifndef TESTS_SUPPORT_CAPTUREDOUTPUT_H
#define TESTS_SUPPORT_CAPTUREDOUTPUT_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <type_traits>

namespace capturedoutput
{

/* Runs fnCall with standard output captured; what it printed goes to
 * *ptrPrinted, and its result (if any) is given back. */
template <typename Call> auto Run(Call fnCall, std::string *ptrPrinted) -> decltype(fnCall())
{
	testing::internal::CaptureStdout();
	if constexpr (std::is_void_v<decltype(fnCall())>)
	{
		fnCall();
		fflush(stdout);
		*ptrPrinted = testing::internal::GetCapturedStdout();
	}
	else
	{
		auto result = fnCall();
		fflush(stdout);
		*ptrPrinted = testing::internal::GetCapturedStdout();
		return result;
	}
}

/* The captured text for a failure message. */
inline std::string Printed(const std::string &szPrinted)
{
	return szPrinted.empty() ? "(it printed nothing)" : "it printed:\n" + szPrinted;
}

} // namespace capturedoutput

#endif
