/*
 * The kernel calls of the target server application, written as it writes
 * them (the pointer arguments of taskSpawn as _Vx_usr_arg_t, the module ID
 * kept as a MODULE_ID), in a file that includes only the headers the
 * application includes: the stand-in must declare everything they use.
 * The stop handshake runs for real: a data task that polls for a stop
 * request, a configuration task that sends it, waits for the data task's
 * semaphore, frees both objects and respawns the data task, which serves
 * until a second stop request.
 */
#include  <vxWorks.h>
#include  <msgQLib.h>
#include	<semLib.h>
#include	<loadLib.h>
#include	<hostLib.h>
#include	<include/common/classapilibrary.h>
#include	<include/server/classtcpipchannel_vx.h>
/* In place of the generated server class header, which includes it. */
#include	<include/common/classvector.h>

#include "callsites.h"

SEM_ID semConfigurationRequestSemaphore;
MSG_Q_ID msgConfigurationRequestMessageQ;
char szGLBIPAddress[256];
apiWORD wGLBPort;

namespace
{
char szLog[4096];
SEM_ID semSecondServing;
SEM_ID semFinished;

void Note(const char *szText)
{
	strcat(szLog, szText);
}

void callsites_serverapplication_vx(char *szIPAddress, apiWORD wPort);

void callsites_configurationserver(void *ptrServer, char *szIPAddress, apiWORD wPort)
{
	apiBOOL bTerminateFlag;
	char szLocalIPAddress[256];
	char szProcessName[256];
	int fdFile;
	MODULE_ID dwStatus;
	(void)ptrServer;
	bTerminateFlag = TRUE;
	strcpy(szLocalIPAddress, szIPAddress);
	Note("config started;");
	msgQSend(msgConfigurationRequestMessageQ, (char *)&bTerminateFlag, sizeof(apiBOOL), WAIT_FOREVER, MSG_PRI_NORMAL);
	semTake(semConfigurationRequestSemaphore,WAIT_FOREVER);
	Note("application shutdown;");
	semDelete(semConfigurationRequestSemaphore);
	msgQDelete(msgConfigurationRequestMessageQ);
	taskDelay(6);
	fdFile = open ("no-such-module.out", O_RDONLY, 0777);
	if (fdFile != ERROR)
	{
		dwStatus = loadModule (fdFile, LOAD_ALL_SYMBOLS);
		if (dwStatus == NULL)
			Note("module not loaded;");
		close (fdFile);
	}
	else
		Note("no module file;");
	strcpy(szProcessName, "callsites_serverapplication_vx");
	strcpy(szGLBIPAddress, szLocalIPAddress);
	wGLBPort = apiWORD(wPort);
	if (taskSpawn( szProcessName,
			128,
			0,
			16384,
			(FUNCPTR)callsites_serverapplication_vx,
			(_Vx_usr_arg_t)szGLBIPAddress,
			wGLBPort,
			0, 0, 0, 0, 0, 0, 0, 0) == ERROR)
		Note("respawn failed;");
}

int nServed = 0;

void callsites_serverapplication_vx(char *szIPAddress, apiWORD wPort)
{
	apiBOOL bTerminate;
	char szLocalIPAddress[256];
	char szProcessName[256];
	char *ptrBaseAddress;
	apiWORD wLocalPort;
	bTerminate = false;
	strcpy(szLocalIPAddress, szIPAddress);
	wLocalPort = wPort;
	semConfigurationRequestSemaphore = semBCreate(SEM_Q_FIFO, SEM_EMPTY);
	msgConfigurationRequestMessageQ = msgQCreate(1,sizeof(apiDWORD),MSG_Q_PRIORITY);
	ptrBaseAddress = (char *)calloc(16384, sizeof(char));
	if ((semConfigurationRequestSemaphore == NULL) || (msgConfigurationRequestMessageQ == NULL) ||
		ptrBaseAddress == NULL || hostGetByName(szLocalIPAddress) == ERROR)
		exit(3);
	++nServed;
	Note(nServed == 1 ? "data task 1;" : "data task 2;");
	if (nServed == 2)
		semGive(semSecondServing);
	if (nServed == 1)
	{
		strcpy(szProcessName, "callsites_configurationserver");
		if (taskSpawn( szProcessName,
				128,
				0,
				16384,
				(FUNCPTR)callsites_configurationserver,
				(_Vx_usr_arg_t)ptrBaseAddress,
				(_Vx_usr_arg_t)szLocalIPAddress,
				wLocalPort,
				0, 0, 0, 0, 0, 0, 0) == ERROR)
			Note("spawn failed;");
	}
	for (int i = 0; i < 60 * 60; i++)
	{
		msgQReceive(msgConfigurationRequestMessageQ, &bTerminate, sizeof(apiBOOL), NO_WAIT);
		if (bTerminate == TRUE)
			break;
		taskDelay(1);
	}
	Note(bTerminate == TRUE ? "stop seen;" : "no stop;");
	free(ptrBaseAddress);
	semGive(semConfigurationRequestSemaphore);
	if (nServed == 2)
		semGive(semFinished);
}

void callsites_terminate()
{
	apiBOOL bTerminateFlag;
	bTerminateFlag = TRUE;
	msgQSend(msgConfigurationRequestMessageQ, (char *)&bTerminateFlag, sizeof(apiBOOL), WAIT_FOREVER, MSG_PRI_NORMAL);
	semTake(semConfigurationRequestSemaphore,WAIT_FOREVER);
	semDelete(semConfigurationRequestSemaphore);
	msgQDelete(msgConfigurationRequestMessageQ);
	Note("terminated;");
}
} // namespace

const char *RunCallSites(const char *szAddress, unsigned short wPort)
{
	szLog[0] = '\0';
	nServed = 0;
	semSecondServing = semBCreate(SEM_Q_FIFO, SEM_EMPTY);
	semFinished = semBCreate(SEM_Q_FIFO, SEM_EMPTY);
	char szAddressCopy[256];
	strcpy(szAddressCopy, szAddress);
	/* The first data task runs in the caller's task, as from main. */
	callsites_serverapplication_vx(szAddressCopy, wPort);
	/* The respawned one runs on; stop it as <lname>_terminate does. */
	if (semTake(semSecondServing, 60 * 30) != OK)
		return "the data task was not respawned";
	callsites_terminate();
	semTake(semFinished, 60 * 30);
	semDelete(semSecondServing);
	semDelete(semFinished);
	return szLog;
}
