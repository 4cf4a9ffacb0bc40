                                                                           /*	
i.        Notices.                                                         */	
                                                                           /*	
          This file is written by taskloom, the server project generator;  	
          it is written anew on every run of the generator.                	
                                                                           */	
                                                                           /*	
ii.       Serial Number.                                                   */	
                                                                           /*	
          S/N-20010101000000                                               */	
                                                                           /*	
iii.      Revision History.                                                */	
                                                                           /*	
          REV-20010101000000                                               */	
                                                                           /*	
iv.       Abstract.													
                                                                           */	
                                                                           /*	
v.        Pragmas.                                                         */	
                                                                           /*	
vi.       Included Files.                                                  */	

#include  <vxWorks.h>
#include  <msgQLib.h>
#include	<semLib.h>
#include	<loadLib.h>
#include	<hostLib.h>
#include	<taskLib.h>
#include	<include/common/classapilibrary.h>
#include	<include/server/classtcpipchannel_vx.h>
#include	<include/server/classtrident.h>
#include	<include/server/classtavconfigurationguard.h>
#ifdef	ATTRTAVVCPUSimulationEnabled
#include	<vcpu_external.h>
#endif

                                                                           /*	
vii.      Local Data Definitions and Prototypes.                           */	
		void	trident_serverapplication_vx(
				char					*szIPAddress,
				apiWORD				wPort
				);
		void	trident_configurationserver(
				pntr_classTrident		ptrServer,
				char					*szIPAddress,
				apiWORD				wPort
				);
		void	trident_convertvector(
				pntr_classVector		ptrVector
				);
		void	dwordswapendian(
				apiDWORD			*ptrSourceDWord,
				apiDWORD			*ptrDestinationDWord
				);
		void	trident_terminate();
		void	usage();

#define	CNSTApplicationUSAGE			"trident_serverapplication_vx szipaddress wport"
#define	CNSTApplicationNAME				"trident_serverapplication_vx"
#define	CNSTApplicationNUMBERARGUMENTS	1

                                                                           /*   
viii.     Global Definitions.                           				*/   
SEM_ID				semConfigurationRequestSemaphore;
MSG_Q_ID			msgConfigurationRequestMessageQ;
char					szGLBIPAddress[256];
apiWORD				wGLBPort;

int main(
int		argc,
char		**argv
)
{
FILE		*fpFile;
                                                                           /*	
=============================================================================	
=============================================================================	
=============================================================================	
=============================================================================	
                                                                           */	
	printf("%s\n", CNSTApplicationNAME);
	if (argc == CNSTApplicationNUMBERARGUMENTS)
	{
															/*
		Open the serverapplication_vx log file.			*/
		fpFile = fopen("trident_serverapplication_vx.log", "w");
															/*
		If the serverapplication_vx test log file was successfully opened, then proceed.		*/
		if (fpFile != NULL)
		{
															/*
			Start the application.			*/
			trident_serverapplication_vx(TAVServerDefaultAddress(), 4000);
															/*
			Close the serverapplication_vx test log file.			*/
			fclose(fpFile);
		}
		else
		{
			printf("ERROR :: Could not create the log file trident_serverapplication_vx.log: %s.\n", strerror(errno));
		}
	}
	else
	{
		usage();
		return(2);
	}
                                                                           /*	
=============================================================================	
=============================================================================	
=============================================================================	
=============================================================================	
                                                                           */	
	return(TAVServerExitStatus());
}

void trident_serverapplication_vx(
char		*szIPAddress,
apiWORD	wPort
)
{
pntr_classTrident		ptrServer;
char					*ptrBaseAddress;
apiDWORD				i;
pntr_classAPILibrary		ptrFrameCounter;
pntr_classTCPIPChannel		ptrChannel;
enAPIReturnCodes			rtrnParameter;
apiBYTE				ucAcknowledgement;
char					szProcessName[256];
apiBOOL				bTerminate;
char					szLocalIPAddress[256];
apiWORD				wLocalPort;
apiDWORD				dwTransferSize;
structTridentFunctionControl	theFunction={0};
structDimension			TAxis={0}; // D3
structDimension			ZAxis={0}; // D2
structDimension			YAxis={0}; // D1
structDimension			XAxis={0}; // D0
int					wVendorCode;
int					wDeviceID;
pntr_classVector			ptrVi;
pntr_classVector			ptrVo;
apiBOOL				bConfigurationServerSpawned;
                                                                           /*	
=============================================================================	
=============================================================================	
=============================================================================	
=============================================================================	
                                                                           */	
															/*
	Initialization.				*/
	rtrnParameter = ecAPIFunctionSuccessful;
	bTerminate = false;
	bConfigurationServerSpawned = FALSE;
	strcpy(szLocalIPAddress, "");
	strcpy(szLocalIPAddress, szIPAddress);
	wLocalPort = wPort;
	if (wLocalPort == 65535)
	{
		printf("ERROR :: Port 65535 leaves no configuration port.\n");
		return;
	}
															/*
	Create Configuration Semaphore.			*/
	semConfigurationRequestSemaphore = semBCreate(SEM_Q_FIFO, SEM_EMPTY);
															/*
	Create the Configuration Request Message Q.		*/
	msgConfigurationRequestMessageQ = msgQCreate(1,sizeof(apiDWORD),MSG_Q_PRIORITY);
	#ifdef	ATTRclassTridentSIMULATIONMODE
	ptrBaseAddress = (char *)calloc(ATTRclassTridentSIMULATIONMODEADDRESSSPACE, sizeof(char));
	#else
	wVendorCode = ATTRclassTridentVendorCode;
	wDeviceID = ATTRclassTridentDeviceID;
	#endif
															/*
	If the Configuration Request Message Queue and Semephore have been created,	*/
	if ((semConfigurationRequestSemaphore != NULL) && (msgConfigurationRequestMessageQ != NULL))
	{
		#ifdef	ATTRclassTridentSIMULATIONMODE
		if (ptrBaseAddress != NULL)
		#else
		if ((wVendorCode != -1) && (wDeviceID != -1))
		#endif
		{
															/*
			Instantiate the system component.		*/
			#ifdef	ATTRclassTridentSIMULATIONMODE
			ptrServer = new classTrident((apiPHYSICALADDRESS)ptrBaseAddress);
			#else
			ptrServer = new classTrident(wVendorCode, wDeviceID, 0);
			if (ptrServer->ptrDesignatedDevice == NULL)
			{
				delete ptrServer;
				ptrServer = NULL;
			}
			#endif
															/*
			if the system component was successfully instantiated,	*/
			if (ptrServer != NULL)
			{
															/*
				Create an instance of a new TAV Utilities object.	*/
				ptrFrameCounter = new classAPILibrary();
															/*
				Create input and output vector spaces.		*/
				TAxis.dwSize				= 1;
				TAxis.lwCursor			= 0;
				TAxis.lwIndex				= 0;
				TAxis.lwIndexIncrement		= 0;
				TAxis.lwModulus			= 1;
				TAxis.lwModulusIncrement	= 0;
				TAxis.lwOffset			= 0;
				TAxis.lwStride			= 0;

				ZAxis.dwSize				= 1;
				ZAxis.lwCursor			= 0;
				ZAxis.lwIndex				= 0;
				ZAxis.lwIndexIncrement		= 0;
				ZAxis.lwModulus			= 1;
				ZAxis.lwModulusIncrement	= 0;
				ZAxis.lwOffset			= 0;
				ZAxis.lwStride			= 0;

				YAxis.dwSize				= 1;
				YAxis.lwCursor			= 0;
				YAxis.lwIndex				= 0;
				YAxis.lwIndexIncrement		= 0;
				YAxis.lwModulus			= 1;
				YAxis.lwModulusIncrement	= 0;
				YAxis.lwOffset			= 0;
				YAxis.lwStride			= 0;

				XAxis.dwSize				= 16384; //Place VectorSize here. 
				XAxis.lwCursor			= 0;
				XAxis.lwIndex				= 0;
				XAxis.lwIndexIncrement		= 0;
				XAxis.lwModulus			= 16384; //Place VectorSize here. 
				XAxis.lwModulusIncrement	= 0;
				XAxis.lwOffset			= 0;
				XAxis.lwStride			= 1;

				ptrVi = new classVector(ecInputPort,
								&TAxis,
								&ZAxis,
								&YAxis,
								&XAxis,
								TRUE,
								NULL,
								ATTRclassTridentVECTORELEMENTTYPE,
								sizeof(ATTRclassTridentFUNCTIONALDATATYPE));
				ptrVi->bLinearAddressPattern = TRUE;

				ptrVo = new classVector(ecOutputPort,
								&TAxis,
								&ZAxis,
								&YAxis,
								&XAxis,
								TRUE,
								NULL,
								ATTRclassTridentVECTORELEMENTTYPE,
								sizeof(ATTRclassTridentFUNCTIONALDATATYPE));
				ptrVo->bLinearAddressPattern = TRUE;
															/*
				Repetitively upload and download data from the system component.	*/
				for (;;)
				{
															/*
					If a Termination Request has not been established, then proceed.	*/
					if (bTerminate == FALSE)
					{
															/*
						Open a communications channel to the client application.	*/
						ptrChannel = new classTCPIPChannel(ecTCPIPChannelTypeServer,szLocalIPAddress,wLocalPort);
															/*
						Spawn the TAV Configuration Server task.		*/
						strcpy(szProcessName, "");
						strcpy(szProcessName, "trident_configurationserver");
						if (bConfigurationServerSpawned == FALSE)
						{
							bConfigurationServerSpawned = TRUE;
							strcpy(szGLBIPAddress, szLocalIPAddress);
							if (taskSpawn( szProcessName,
										128,
										0,
										16384,
										(FUNCPTR)trident_configurationserver,
										(_Vx_usr_arg_t)ptrServer,
										(_Vx_usr_arg_t)szGLBIPAddress,
										wLocalPort,
										0,
										0,
										0,
										0,
										0,
										0,
										0) == ERROR)
							{
								printf("\nWARNING :: Unable to spawn the TAV Configuration Server\n");
							}
						}
						for (;;)
						{
															/*
							Check for a Configuration Request Message from the Configuration Server.	*/
							msgQReceive(msgConfigurationRequestMessageQ, &bTerminate, sizeof(apiBOOL), NO_WAIT);
															/*
							If a Configuration Request Message has not been received, then proceed.	*/
							if (bTerminate != TRUE)
							{
								bTerminate = FALSE;
								if (TAVClientWaiting(ptrChannel) == FALSE)
								{
									continue;
								}
															/*
								Accept a connection from the client system on the TCP/IP channel.	*/
								rtrnParameter = ptrChannel->AcceptConnection();
															/*
								If the channel was successfully opened,		*/
								if (rtrnParameter == ecAPIFunctionSuccessful)
								{
									rtrnParameter = ptrChannel->ReceiveData(&theFunction, sizeof(structTridentFunctionControl));
									if ((rtrnParameter == ecAPIFunctionSuccessful) &&
									    (theFunction.dwAlgorithmVectorLength > ptrVi->StorageCapacity() / sizeof(ATTRclassTridentFUNCTIONALDATATYPE)))
									{
										printf("WARNING :: Vector length %lu exceeds the input vector, connection closed.\n",
											(unsigned long)theFunction.dwAlgorithmVectorLength);
										ptrChannel->CloseConnection();
										continue;
									}
									if (rtrnParameter == ecAPIFunctionSuccessful)
									{
										dwTransferSize = theFunction.dwAlgorithmVectorLength * sizeof(ATTRclassTridentFUNCTIONALDATATYPE); // Place element size here
										ptrVi->dwTotalNumBytes = dwTransferSize;
										ptrVo->dwTotalNumBytes = dwTransferSize;
										rtrnParameter = ptrChannel->ReceiveData(ptrVi->ptrData, dwTransferSize //ptrVi->dwTotalNumBytes 
											);
										if (rtrnParameter == ecAPIFunctionSuccessful)
										{
											ptrServer->ProcessData(ptrVi,ptrVo,&theFunction);
											rtrnParameter = ptrChannel->SendData(ptrVo->ptrData, dwTransferSize);
											if (rtrnParameter == ecAPIFunctionSuccessful)
											{
												ptrFrameCounter->ShowPinwheel();
											}
											else
											{
												ptrChannel->CloseConnection();
												continue;
											}
															/*
											Receive an acknowledgement that the data has been received.	*/
											rtrnParameter = ptrChannel->ReceiveData(&ucAcknowledgement, 1);
											ptrChannel->CloseConnection();
										}
										else
										{
											ptrChannel->CloseConnection();
											continue;
										}
									}
									else
									{
										ptrChannel->CloseConnection();
										continue;
									}
								}
								else
								{
									delete ptrChannel;
									break;
								}
							}
							else
							{
								break;
							} // Terminate Flag
						}
					}
					else
					{
															/*
						Delete the Communications Channel.		*/
						delete ptrChannel;
						break;
					}
				}
				delete ptrVi;
				delete ptrVo;
				delete ptrFrameCounter;
				delete ptrServer;
			}
			else
			{
			}
			#ifdef	ATTRclassTridentSIMULATIONMODE
			free(ptrBaseAddress);
			#endif
		}
															/*
		Release the Configuration Request Semaphore. The Configuration Server will release the Configuration Request Resources.	*/
		semGive(semConfigurationRequestSemaphore);
	}
	else
	{
		printf("ERROR :: Unable to create Configuration Request Resources.\n");
															/*
		Ensure that Configuration Request Resources are released.	*/
		if (semConfigurationRequestSemaphore != NULL)
		{
			semDelete(semConfigurationRequestSemaphore);
		}
		if (msgConfigurationRequestMessageQ != NULL)
		{
			msgQDelete(msgConfigurationRequestMessageQ);
		}
	}
                                                                           /*	
=============================================================================	
=============================================================================	
=============================================================================	
=============================================================================	
                                                                           */	
}

void trident_convertvector(
pntr_classVector	ptrVector
)
{
apiDWORD		i;
apiDWORD		*ptrTemp;
apiDWORD		dwTemp0;
apiDWORD		dwTemp1;
                                                                           /*
=============================================================================
=============================================================================
=============================================================================
=============================================================================
                                                                           */
	for (i=0;i<(ptrVector->dwTotalNumBytes/sizeof(apiDWORD));i++)
	{
		ptrTemp = (((apiDWORD *)ptrVector->ptrData)+i);
		dwTemp0 = *ptrTemp;
		dwordswapendian(&dwTemp0, &dwTemp1);
		*ptrTemp = dwTemp1;
	}
                                                                           /*
=============================================================================
=============================================================================
=============================================================================
=============================================================================
                                                                           */
}

void dwordswapendian(
apiDWORD	*ptrSourceDWord,
apiDWORD	*ptrDestinationDWord
)
{
apiDWORD	dwTemp;
apiDWORD	dwResult;
apiBYTE		byByte0;
apiBYTE		byByte1;
apiBYTE		byByte2;
apiBYTE		byByte3;
                                                                           /*
=============================================================================
=============================================================================
=============================================================================
=============================================================================
                                                                           */
	dwTemp = *ptrSourceDWord;
	byByte0 = (apiBYTE)((dwTemp & 0x000000FF)>>0);
	byByte1 = (apiBYTE)((dwTemp & 0x0000FF00)>>8);
	byByte2 = (apiBYTE)((dwTemp & 0x00FF0000)>>16);
	byByte3 = (apiBYTE)((dwTemp & 0xFF000000)>>24);
	dwResult = ((byByte0<<24) | (byByte1<<16) | (byByte2<<8) | (byByte3<<0));
	*ptrDestinationDWord = dwResult;
                                                                           /*
=============================================================================
=============================================================================
=============================================================================
=============================================================================
                                                                           */
}

void trident_configurationserver(
pntr_classTrident	ptrServer,
char		*szIPAddress,
apiWORD	wPort
)
{
pntr_classTCPIPChannel	ptrConfigurationChannel;
pntr_classTrident		ptrConfigServer;
structPayloadHailingMessage	theHailingPacket={0};
enAPIReturnCodes		ecStatus;
enAPIReturnCodes		rtrnParameter;
apiDWORD			dwTemp, dwTemp0;
apiBOOL			bTerminateFlag;
char				szProcessName[256];
apiWORD			i;
apiBYTE			*ptrBitstreamBuffer;
apiBYTE			*ptrModuleBuffer;
apiDWORD			dwBufferSize;
apiBOOL			bError;
int				fdFile;
MODULE_ID			dwStatus;
char				szLocalIPAddress[256];
apiWORD			wLocalPort;
int				wVendorCode;
int				wDeviceID;
char				*ptrBaseAddress;
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	printf("\nALERT :: Configuration Server Started.\n");
	bTerminateFlag = TRUE;
	bError = FALSE;
	strcpy(szLocalIPAddress, "");
	strcpy(szLocalIPAddress, szIPAddress);
	wLocalPort = wPort;
															/*
	Open a TCP/IP channel on the indicated port.		*/
	printf("Listening to %s on configuration port %d\n", szLocalIPAddress, wLocalPort+1);
	ptrConfigurationChannel = new classTCPIPChannel(ecTCPIPChannelTypeServer,szLocalIPAddress,wLocalPort+1);
	for (;;)
	{
	bError = FALSE;
															/*
	Prepare to connect,			*/
	ecStatus = TAVAcceptConfigurationPeer(ptrConfigurationChannel, szLocalIPAddress);
															/*
	If a connection was established,		*/
	if (ecStatus == ecAPIFunctionSuccessful)
	{
															/*
		Receive the payload hailing packet.		*/
		printf("\nALERT :: Inbound TAV Configuration Request Message detected.\n");
		ecStatus = ptrConfigurationChannel->ReceiveData(&theHailingPacket, sizeof(structPayloadHailingMessage));
		if (ecStatus == ecAPIFunctionSuccessful)
		{
			ecStatus = TAVCheckHailingMessage(&theHailingPacket, 3);
		}
		if (ecStatus == ecAPIFunctionSuccessful)
		{
			printf("\nALERT :: Hailing Message Accepted\n");
			dwTemp = theHailingPacket.dwBitstreamSize;
//		dwordswapendian(&dwTemp, &dwTemp0); 
			dwTemp = theHailingPacket.dwBitstreamCheckSum;
//		dwordswapendian(&dwTemp, &dwTemp0); 
			dwTemp = theHailingPacket.dwModuleSize;
//		dwordswapendian(&dwTemp, &dwTemp0); 
			dwTemp = theHailingPacket.dwModuleCheckSum;
//		dwordswapendian(&dwTemp, &dwTemp0); 
															/*
			Create receive buffer and receive the bitstream.	*/
			dwBufferSize = theHailingPacket.dwBitstreamSize;
			if (dwBufferSize != 0)
			{
				printf("Receiving Data to File %ld\n", (long)dwBufferSize);
				ecStatus = ptrConfigurationChannel->ReceiveDataToFile((char *)CNSTTAVBITSTREAMPARTFILE, dwBufferSize, 4096);
				printf("Data Received\n");
				if (ecStatus == ecAPIFunctionSuccessful)
				{
					printf("ALERT :: Received bitstream.\n");
				}
				else
				{
					bError = TRUE;
					printf("ERROR :: Did not receive bitstream.\n");
				}
			}
															/*
			Create receive buffer and receive the module.	*/
			dwBufferSize = theHailingPacket.dwModuleSize;
			if (dwBufferSize != 0)
			{
				printf("Receiving Data to File %ld\n", (long)dwBufferSize);
				ecStatus = ptrConfigurationChannel->ReceiveDataToFile((char *)CNSTTAVMODULEPARTFILE, dwBufferSize, 4096);
				printf("Data Received\n");
				if (ecStatus == ecAPIFunctionSuccessful)
				{
					printf("ALERT :: Received module.\n");
				}
				else
				{
					bError = TRUE;
					printf("ERROR :: Did not receive module.\n");
				}
			}
			if (bError == FALSE)
			{
				if (TAVInstallConfigurationParts(&theHailingPacket) != ecAPIFunctionSuccessful)
				{
					bError = TRUE;
				}
			}
															/*
			Begin reconfiguration.			*/
			if (bError == FALSE)
			{
															/*
				Send a Configuration Request Message to the application.	*/
				msgQSend(msgConfigurationRequestMessageQ, (char *)&bTerminateFlag, sizeof(apiBOOL), WAIT_FOREVER, MSG_PRI_NORMAL);
															/*
				Now wait for an indication that the application has shut down	*/
				semTake(semConfigurationRequestSemaphore,WAIT_FOREVER);
				printf("Application Shutdown\n");
															/*
				Shutdown is now complete, free Configuration Request Resources.	*/
				semDelete(semConfigurationRequestSemaphore);
				msgQDelete(msgConfigurationRequestMessageQ);
				printf("Resources freed\n");
				taskDelay(60);
															/*
				Reconfigure System			*/
				#ifdef	ATTRclassTridentSIMULATIONMODE
				ptrBaseAddress = (char *)calloc(ATTRclassTridentSIMULATIONMODEADDRESSSPACE, sizeof(char));
				#else
				wVendorCode = ATTRclassTridentVendorCode;
				wDeviceID = ATTRclassTridentDeviceID;
				#endif
				#ifdef	ATTRclassTridentSIMULATIONMODE
				ptrConfigServer = new classTrident((apiPHYSICALADDRESS)ptrBaseAddress);
				#else
				ptrConfigServer = new classTrident(wVendorCode, wDeviceID, 0);
				if (ptrConfigServer->ptrDesignatedDevice == NULL)
				{
					delete ptrConfigServer;
					ptrConfigServer = NULL;
				}
				#endif
				if (ptrConfigServer != NULL)
				{
					printf("\nReloading bitstream\n");
					if (ptrConfigServer->ConfigureTAVEnabledDevice(theHailingPacket.ucDeviceIndex, (char *)"temptavbitstream.bit") == ecAPIFunctionSuccessful)
					{
						printf("\nBitstream loaded\n");
					}
					else
					{
						printf("ERROR :: Bitstream not loaded.\n");
					}
					delete ptrConfigServer;
				}
				else
				{
					printf("\nCould not instantiate board\n");
				}
				#ifdef	ATTRclassTridentSIMULATIONMODE
				free(ptrBaseAddress);
				#endif
				printf("reloading module\n");
				fdFile = open ("temptavmodule.out", O_RDONLY, 0777);
				if (fdFile != ERROR)
				{
					dwStatus = loadModule (fdFile, LOAD_ALL_SYMBOLS);
					if (dwStatus == NULL)
					{
						printf("Module not loaded\n");
					}
					else
					{
						printf("module reloaded\n");
					}
					close (fdFile);
				}
				else
				{
					printf("ERROR :: Could not open module file\n");
				}
															/*
				Now that reconfiguration is complete, respawn the application.	*/
															/*
				When done, close the TCP/IP channel.		*/
				taskDelay(6);
				ptrConfigurationChannel->CloseConnection();
				delete ptrConfigurationChannel;
				printf("\nALERT :: Configuration Server Shutdown.\n");
															/*
				Now respawn the application.			*/
				printf("Respawning application.\n");
				strcpy(szProcessName, "");
				strcpy(szProcessName, "trident_serverapplication_vx");
				printf("Respawning application in ...\n");
				strcpy(szGLBIPAddress, szLocalIPAddress);
				wGLBPort = wLocalPort;
				if (taskSpawn( szProcessName,
							128,
							0,
							16384,
							(FUNCPTR)trident_serverapplication_vx,
							(_Vx_usr_arg_t)szGLBIPAddress,
							wGLBPort,
							0,
							0,
							0,
							0,
							0,
							0,
							0,
							0) == ERROR)
				{
					printf("ERROR :: Unable to respawn the application.\n");
				}
				break;
			}
		}
		TAVDiscardConfigurationParts();
															/*
		When done, close the TCP/IP channel.		*/
		ptrConfigurationChannel->CloseConnection();
	}
	else
	{
		printf("Could not accept connection.\n");
		delete ptrConfigurationChannel;
		break;
	}
	}
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
}

void trident_terminate()
{
apiBOOL			bTerminateFlag;
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	bTerminateFlag = TRUE;
															/*
	Send a Configuration Request Message to the application.	*/
	msgQSend(msgConfigurationRequestMessageQ, (char *)&bTerminateFlag, sizeof(apiBOOL), WAIT_FOREVER, MSG_PRI_NORMAL);
															/*
	Now wait for an indication that the application has shut down	*/
	semTake(semConfigurationRequestSemaphore,WAIT_FOREVER);
	printf("Application Shutdown\n");
															/*
	Shutdown is now complete, free Configuration Request Resources.	*/
	semDelete(semConfigurationRequestSemaphore);
	msgQDelete(msgConfigurationRequestMessageQ);
	printf("Resources freed\n");
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
}

void usage()
{
                                                                           /*	
=============================================================================	
=============================================================================	
=============================================================================	
=============================================================================	
                                                                           */	
	printf("usage :: %s\n", CNSTApplicationUSAGE);
                                                                           /*	
=============================================================================	
=============================================================================	
=============================================================================	
=============================================================================	
                                                                           */	
}
