/*
 * mexgatewayhost.h - what the generated MEX gateway takes from the Windows
 * build environment, read before its first line (-include).
 *
 * There, MFC's socket start-up AfxSocketInit reached the gateway through the
 * project's precompiled MFC headers, and stricmp through the C library. Here
 * both come from the Windows stand-in (platform/windows).
 */
#ifndef CLIENTS_MATLAB_MEXGATEWAYHOST_H
#define CLIENTS_MATLAB_MEXGATEWAYHOST_H

#include <afxsock.h>
#include <windows.h>

#endif
