// MFC socket start-up of the stand-in.
#include "afxsock.h"

BOOL AfxSocketInit(WSADATA *lpwsaData)
{
	WSADATA wsaData;
	if (WSAStartup(MAKEWORD(1, 1), lpwsaData != NULL ? lpwsaData : &wsaData) != 0)
		return FALSE;
	return TRUE;
}
