/*
 * mexgatewayhost.h - what the generated MEX gateway takes from the Windows
 * build environment, read before its first line (-include).
 *
 * There, MFC's socket start-up AfxSocketInit reached the gateway through the
 * project's precompiled MFC headers, and stricmp through the C library. Here
 * they come from the Windows stand-in (platform/windows); stricmp is
 * declared as Windows has it, and mexstricmp.cpp defines it for a stand-in
 * that has no definition of its own.
 */
#ifndef CLIENTS_MATLAB_MEXGATEWAYHOST_H
#define CLIENTS_MATLAB_MEXGATEWAYHOST_H

#include <afxsock.h>

int stricmp(const char *szString1, const char *szString2);

#endif
