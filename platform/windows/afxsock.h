/*
 * afxsock.h - stand-in for MFC's socket start-up, on Linux.
 *
 * AfxSocketInit starts the (stand-in) WinSock layer, version 1.1, and returns
 * TRUE; it fills the caller's start-up record when one is given. It may be
 * called any number of times.
 */
#ifndef PLATFORM_WINDOWS_AFXSOCK_H
#define PLATFORM_WINDOWS_AFXSOCK_H

#include "afx.h"
#include "winsock.h"

BOOL AfxSocketInit(WSADATA *lpwsaData = NULL);

#endif
