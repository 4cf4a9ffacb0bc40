/*
 * The target server application serverapplication_vx.cpp: main, the data
 * server task, the configuration server task on port + 1, the stop call, the
 * byte swaps and the usage line.
 *
 * The template is kept below as one text: '$' stands for a tab, @N@, @L@ and
 * @A@ for the server name, its lower case and the application name, @D@ for
 * the number of devices, @C@ for the opening line of a block comment and
 * @SEPT@, @SEPB@, @SEP@ for the separator blocks whose lines end in a tab, a
 * blank or nothing.
 *
 * Changes to the stored template, each kept as small as the compiler, the
 * 64-bit machine or the safety of the two ports asks:
 *  - taskLib.h is included for taskSpawn and taskDelay;
 *  - pointers go to taskSpawn as _Vx_usr_arg_t, not int; the address the
 *    configuration server gets lives in the global szGLBIPAddress;
 *  - the simulated base address is passed as apiPHYSICALADDRESS;
 *  - the module load result is kept as a MODULE_ID;
 *  - the receive line no longer comments out its own closing parenthesis;
 *  - "%ld" gets its 32-bit value as a long; string constants passed as
 *    char * are cast;
 *  - port 65535 is refused (its configuration port would wrap);
 *  - a vector length beyond the input vector's storage is refused with a
 *    WARNING line before anything is multiplied or received;
 *  - a failed transfer closes its connection and the listening channel stays,
 *    so clients already queued on it are not reset; one configuration server
 *    per data task, however often the data channel is renewed; the data task waits for a client in slices of a second and
 *    looks for a stop request between them;
 *  - the configuration server accepts only allowed peers, checks the hailing
 *    record (sizes, size cap, device index), receives into temporary files
 *    and installs them only when both arrived whole with their byte sums; a
 *    failed exchange closes that connection and the server accepts again;
 *  - a server object whose hardware was not found (the class reports it and
 *    leaves its devices unset) counts as not instantiated, in the data task
 *    and in the configuration server alike;
 *  - "Bitstream loaded" only when the device was configured, and a failed
 *    respawn prints an ERROR line;
 *  - main says in an ERROR line why its log file cannot be created, returns
 *    2 after the usage line, and otherwise the status that says whether a
 *    data task served (1 when its set-up failed).
 * The checks themselves are in classtavconfigurationguard.h.
 */
#include "projectwriters.h"

namespace
{
// The generated program: main goes on only when argc equals CNSTApplicationNUMBERARGUMENTS (1),
// then runs the data task on TAVServerDefaultAddress() and port 4000; any other count prints usage
// and returns 2. The data task spawns the configuration server once, on port + 1, and polls the
// message queue between client waits. A configuration request makes the data task leave its loops,
// free its objects and give the semaphore. The configuration server waits on that semaphore,
// deletes the queue and semaphore, reconfigures the device, reloads the module and respawns the
// data task, which creates a fresh queue and semaphore.
const char *const szTemplate = R"TEMPLATE(#include  <vxWorks.h>
#include  <msgQLib.h>
#include$<semLib.h>
#include$<loadLib.h>
#include$<hostLib.h>
#include$<taskLib.h>
#include$<include/common/classapilibrary.h>
#include$<include/server/classtcpipchannel_vx.h>
#include$<include/server/class@L@.h>
#include$<include/server/classtavconfigurationguard.h>
#ifdef$ATTRTAVVCPUSimulationEnabled
#include$<vcpu_external.h>
#endif

@VII@
$$void$@L@_serverapplication_vx(
$$$$char$$$$$*szIPAddress,
$$$$apiWORD$$$$wPort
$$$$);
$$void$@L@_configurationserver(
$$$$pntr_class@N@$$ptrServer,
$$$$char$$$$$*szIPAddress,
$$$$apiWORD$$$$wPort
$$$$);
$$void$@L@_convertvector(
$$$$pntr_classVector$$ptrVector
$$$$);
$$void$dwordswapendian(
$$$$apiDWORD$$$*ptrSourceDWord,
$$$$apiDWORD$$$*ptrDestinationDWord
$$$$);
$$void$@L@_terminate();
$$void$usage();

#define$CNSTApplicationUSAGE$$$"@L@_@A@ szipaddress wport"
#define$CNSTApplicationNAME$$$$"@L@_@A@"
#define$CNSTApplicationNUMBERARGUMENTS$1

@VIII@
SEM_ID$$$$semConfigurationRequestSemaphore;
MSG_Q_ID$$$msgConfigurationRequestMessageQ;
char$$$$$szGLBIPAddress[256];
apiWORD$$$$wGLBPort;

int main(
int$$argc,
char$$**argv
)
{
FILE$$*fpFile;
@SEPT@
$printf("%s\n", CNSTApplicationNAME);
$if (argc == CNSTApplicationNUMBERARGUMENTS)
${
@C@
$$Open the @A@ log file.$$$*/
$$fpFile = fopen("@L@_@A@.log", "w");
@C@
$$If the @A@ test log file was successfully opened, then proceed.$$*/
$$if (fpFile != NULL)
$${
@C@
$$$Start the application.$$$*/
$$$@L@_serverapplication_vx(TAVServerDefaultAddress(), 4000);
@C@
$$$Close the @A@ test log file.$$$*/
$$$fclose(fpFile);
$$}
$$else
$${
$$$printf("ERROR :: Could not create the log file @L@_@A@.log: %s.\n", strerror(errno));
$$}
$}
$else
${
$$usage();
$$return(2);
$}
@SEPT@
$return(TAVServerExitStatus());
}

void @L@_serverapplication_vx(
char$$*szIPAddress,
apiWORD$wPort
)
{
pntr_class@N@$$ptrServer;
char$$$$$*ptrBaseAddress;
apiDWORD$$$$i;
pntr_classAPILibrary$$ptrFrameCounter;
pntr_classTCPIPChannel$$ptrChannel;
enAPIReturnCodes$$$rtrnParameter;
apiBYTE$$$$ucAcknowledgement;
char$$$$$szProcessName[256];
apiBOOL$$$$bTerminate;
char$$$$$szLocalIPAddress[256];
apiWORD$$$$wLocalPort;
apiDWORD$$$$dwTransferSize;
struct@N@FunctionControl$theFunction={0};
structDimension$$$TAxis={0}; // D3
structDimension$$$ZAxis={0}; // D2
structDimension$$$YAxis={0}; // D1
structDimension$$$XAxis={0}; // D0
int$$$$$wVendorCode;
int$$$$$wDeviceID;
pntr_classVector$$$ptrVi;
pntr_classVector$$$ptrVo;
apiBOOL$$$$bConfigurationServerSpawned;
@SEPT@
@C@
$Initialization.$$$$*/
$rtrnParameter = ecAPIFunctionSuccessful;
$bTerminate = false;
$bConfigurationServerSpawned = FALSE;
$strcpy(szLocalIPAddress, "");
$strcpy(szLocalIPAddress, szIPAddress);
$wLocalPort = wPort;
$if (wLocalPort == 65535)
${
$$printf("ERROR :: Port 65535 leaves no configuration port.\n");
$$return;
$}
@C@
$Create Configuration Semaphore.$$$*/
$semConfigurationRequestSemaphore = semBCreate(SEM_Q_FIFO, SEM_EMPTY);
@C@
$Create the Configuration Request Message Q.$$*/
$msgConfigurationRequestMessageQ = msgQCreate(1,sizeof(apiDWORD),MSG_Q_PRIORITY);
$#ifdef$ATTRclass@N@SIMULATIONMODE
$ptrBaseAddress = (char *)calloc(ATTRclass@N@SIMULATIONMODEADDRESSSPACE, sizeof(char));
$#else
$wVendorCode = ATTRclass@N@VendorCode;
$wDeviceID = ATTRclass@N@DeviceID;
$#endif
@C@
$If the Configuration Request Message Queue and Semephore have been created,$*/
$if ((semConfigurationRequestSemaphore != NULL) && (msgConfigurationRequestMessageQ != NULL))
${
$$#ifdef$ATTRclass@N@SIMULATIONMODE
$$if (ptrBaseAddress != NULL)
$$#else
$$if ((wVendorCode != -1) && (wDeviceID != -1))
$$#endif
$${
@C@
$$$Instantiate the system component.$$*/
$$$#ifdef$ATTRclass@N@SIMULATIONMODE
$$$ptrServer = new class@N@((apiPHYSICALADDRESS)ptrBaseAddress);
$$$#else
$$$ptrServer = new class@N@(wVendorCode, wDeviceID, 0);
$$$if (ptrServer->ptrDesignatedDevice == NULL)
$$${
$$$$delete ptrServer;
$$$$ptrServer = NULL;
$$$}
$$$#endif
@C@
$$$if the system component was successfully instantiated,$*/
$$$if (ptrServer != NULL)
$$${
@C@
$$$$Create an instance of a new TAV Utilities object.$*/
$$$$ptrFrameCounter = new classAPILibrary();
@C@
$$$$Create input and output vector spaces.$$*/
$$$$TAxis.dwSize$$$$= 1;
$$$$TAxis.lwCursor$$$= 0;
$$$$TAxis.lwIndex$$$$= 0;
$$$$TAxis.lwIndexIncrement$$= 0;
$$$$TAxis.lwModulus$$$= 1;
$$$$TAxis.lwModulusIncrement$= 0;
$$$$TAxis.lwOffset$$$= 0;
$$$$TAxis.lwStride$$$= 0;

$$$$ZAxis.dwSize$$$$= 1;
$$$$ZAxis.lwCursor$$$= 0;
$$$$ZAxis.lwIndex$$$$= 0;
$$$$ZAxis.lwIndexIncrement$$= 0;
$$$$ZAxis.lwModulus$$$= 1;
$$$$ZAxis.lwModulusIncrement$= 0;
$$$$ZAxis.lwOffset$$$= 0;
$$$$ZAxis.lwStride$$$= 0;

$$$$YAxis.dwSize$$$$= 1;
$$$$YAxis.lwCursor$$$= 0;
$$$$YAxis.lwIndex$$$$= 0;
$$$$YAxis.lwIndexIncrement$$= 0;
$$$$YAxis.lwModulus$$$= 1;
$$$$YAxis.lwModulusIncrement$= 0;
$$$$YAxis.lwOffset$$$= 0;
$$$$YAxis.lwStride$$$= 0;

$$$$XAxis.dwSize$$$$= 16384; //Place VectorSize here. 
$$$$XAxis.lwCursor$$$= 0;
$$$$XAxis.lwIndex$$$$= 0;
$$$$XAxis.lwIndexIncrement$$= 0;
$$$$XAxis.lwModulus$$$= 16384; //Place VectorSize here. 
$$$$XAxis.lwModulusIncrement$= 0;
$$$$XAxis.lwOffset$$$= 0;
$$$$XAxis.lwStride$$$= 1;

$$$$ptrVi = new classVector(ecInputPort,
$$$$$$$$&TAxis,
$$$$$$$$&ZAxis,
$$$$$$$$&YAxis,
$$$$$$$$&XAxis,
$$$$$$$$TRUE,
$$$$$$$$NULL,
$$$$$$$$ATTRclass@N@VECTORELEMENTTYPE,
$$$$$$$$sizeof(ATTRclass@N@FUNCTIONALDATATYPE));
$$$$ptrVi->bLinearAddressPattern = TRUE;

$$$$ptrVo = new classVector(ecOutputPort,
$$$$$$$$&TAxis,
$$$$$$$$&ZAxis,
$$$$$$$$&YAxis,
$$$$$$$$&XAxis,
$$$$$$$$TRUE,
$$$$$$$$NULL,
$$$$$$$$ATTRclass@N@VECTORELEMENTTYPE,
$$$$$$$$sizeof(ATTRclass@N@FUNCTIONALDATATYPE));
$$$$ptrVo->bLinearAddressPattern = TRUE;
@C@
$$$$Repetitively upload and download data from the system component.$*/
$$$$for (;;)
$$$${
@C@
$$$$$If a Termination Request has not been established, then proceed.$*/
$$$$$if (bTerminate == FALSE)
$$$$${
@C@
$$$$$$Open a communications channel to the client application.$*/
$$$$$$ptrChannel = new classTCPIPChannel(ecTCPIPChannelTypeServer,szLocalIPAddress,wLocalPort);
@C@
$$$$$$Spawn the TAV Configuration Server task.$$*/
$$$$$$strcpy(szProcessName, "");
$$$$$$strcpy(szProcessName, "@L@_configurationserver");
$$$$$$if (bConfigurationServerSpawned == FALSE)
$$$$$${
$$$$$$$bConfigurationServerSpawned = TRUE;
$$$$$$$strcpy(szGLBIPAddress, szLocalIPAddress);
$$$$$$$if (taskSpawn( szProcessName,
$$$$$$$$$$128,
$$$$$$$$$$0,
$$$$$$$$$$16384,
$$$$$$$$$$(FUNCPTR)@L@_configurationserver,
$$$$$$$$$$(_Vx_usr_arg_t)ptrServer,
$$$$$$$$$$(_Vx_usr_arg_t)szGLBIPAddress,
$$$$$$$$$$wLocalPort,
$$$$$$$$$$0,
$$$$$$$$$$0,
$$$$$$$$$$0,
$$$$$$$$$$0,
$$$$$$$$$$0,
$$$$$$$$$$0,
$$$$$$$$$$0) == ERROR)
$$$$$$${
$$$$$$$$printf("\nWARNING :: Unable to spawn the TAV Configuration Server\n");
$$$$$$$}
$$$$$$}
$$$$$$for (;;)
$$$$$${
@C@
$$$$$$$Check for a Configuration Request Message from the Configuration Server.$*/
$$$$$$$msgQReceive(msgConfigurationRequestMessageQ, &bTerminate, sizeof(apiBOOL), NO_WAIT);
@C@
$$$$$$$If a Configuration Request Message has not been received, then proceed.$*/
$$$$$$$if (bTerminate != TRUE)
$$$$$$${
$$$$$$$$bTerminate = FALSE;
$$$$$$$$if (TAVClientWaiting(ptrChannel) == FALSE)
$$$$$$$${
$$$$$$$$$continue;
$$$$$$$$}
@C@
$$$$$$$$Accept a connection from the client system on the TCP/IP channel.$*/
$$$$$$$$rtrnParameter = ptrChannel->AcceptConnection();
@C@
$$$$$$$$If the channel was successfully opened,$$*/
$$$$$$$$if (rtrnParameter == ecAPIFunctionSuccessful)
$$$$$$$${
$$$$$$$$$rtrnParameter = ptrChannel->ReceiveData(&theFunction, sizeof(struct@N@FunctionControl));
$$$$$$$$$if ((rtrnParameter == ecAPIFunctionSuccessful) &&
$$$$$$$$$    (theFunction.dwAlgorithmVectorLength > ptrVi->StorageCapacity() / sizeof(ATTRclass@N@FUNCTIONALDATATYPE)))
$$$$$$$$${
$$$$$$$$$$printf("WARNING :: Vector length %lu exceeds the input vector, connection closed.\n",
$$$$$$$$$$$(unsigned long)theFunction.dwAlgorithmVectorLength);
$$$$$$$$$$ptrChannel->CloseConnection();
$$$$$$$$$$continue;
$$$$$$$$$}
$$$$$$$$$if (rtrnParameter == ecAPIFunctionSuccessful)
$$$$$$$$${
$$$$$$$$$$dwTransferSize = theFunction.dwAlgorithmVectorLength * sizeof(ATTRclass@N@FUNCTIONALDATATYPE); // Place element size here
$$$$$$$$$$ptrVi->dwTotalNumBytes = dwTransferSize;
$$$$$$$$$$ptrVo->dwTotalNumBytes = dwTransferSize;
$$$$$$$$$$rtrnParameter = ptrChannel->ReceiveData(ptrVi->ptrData, dwTransferSize //ptrVi->dwTotalNumBytes 
$$$$$$$$$$$);
$$$$$$$$$$if (rtrnParameter == ecAPIFunctionSuccessful)
$$$$$$$$$${
$$$$$$$$$$$ptrServer->ProcessData(ptrVi,ptrVo,&theFunction);
$$$$$$$$$$$rtrnParameter = ptrChannel->SendData(ptrVo->ptrData, dwTransferSize);
$$$$$$$$$$$if (rtrnParameter == ecAPIFunctionSuccessful)
$$$$$$$$$$${
$$$$$$$$$$$$ptrFrameCounter->ShowPinwheel();
$$$$$$$$$$$}
$$$$$$$$$$$else
$$$$$$$$$$${
$$$$$$$$$$$$ptrChannel->CloseConnection();
$$$$$$$$$$$$continue;
$$$$$$$$$$$}
@C@
$$$$$$$$$$$Receive an acknowledgement that the data has been received.$*/
$$$$$$$$$$$rtrnParameter = ptrChannel->ReceiveData(&ucAcknowledgement, 1);
$$$$$$$$$$$ptrChannel->CloseConnection();
$$$$$$$$$$}
$$$$$$$$$$else
$$$$$$$$$${
$$$$$$$$$$$ptrChannel->CloseConnection();
$$$$$$$$$$$continue;
$$$$$$$$$$}
$$$$$$$$$}
$$$$$$$$$else
$$$$$$$$${
$$$$$$$$$$ptrChannel->CloseConnection();
$$$$$$$$$$continue;
$$$$$$$$$}
$$$$$$$$}
$$$$$$$$else
$$$$$$$${
$$$$$$$$$delete ptrChannel;
$$$$$$$$$break;
$$$$$$$$}
$$$$$$$}
$$$$$$$else
$$$$$$${
$$$$$$$$break;
$$$$$$$} // Terminate Flag
$$$$$$}
$$$$$}
$$$$$else
$$$$${
@C@
$$$$$$Delete the Communications Channel.$$*/
$$$$$$delete ptrChannel;
$$$$$$break;
$$$$$}
$$$$}
$$$$delete ptrVi;
$$$$delete ptrVo;
$$$$delete ptrFrameCounter;
$$$$delete ptrServer;
$$$}
$$$else
$$${
$$$}
$$$#ifdef$ATTRclass@N@SIMULATIONMODE
$$$free(ptrBaseAddress);
$$$#endif
$$}
@C@
$$Release the Configuration Request Semaphore. The Configuration Server will release the Configuration Request Resources.$*/
$$semGive(semConfigurationRequestSemaphore);
$}
$else
${
$$printf("ERROR :: Unable to create Configuration Request Resources.\n");
@C@
$$Ensure that Configuration Request Resources are released.$*/
$$if (semConfigurationRequestSemaphore != NULL)
$${
$$$semDelete(semConfigurationRequestSemaphore);
$$}
$$if (msgConfigurationRequestMessageQ != NULL)
$${
$$$msgQDelete(msgConfigurationRequestMessageQ);
$$}
$}
@SEPT@
}

void @L@_convertvector(
pntr_classVector$ptrVector
)
{
apiDWORD$$i;
apiDWORD$$*ptrTemp;
apiDWORD$$dwTemp0;
apiDWORD$$dwTemp1;
@SEP@
$for (i=0;i<(ptrVector->dwTotalNumBytes/sizeof(apiDWORD));i++)
${
$$ptrTemp = (((apiDWORD *)ptrVector->ptrData)+i);
$$dwTemp0 = *ptrTemp;
$$dwordswapendian(&dwTemp0, &dwTemp1);
$$*ptrTemp = dwTemp1;
$}
@SEP@
}

void dwordswapendian(
apiDWORD$*ptrSourceDWord,
apiDWORD$*ptrDestinationDWord
)
{
apiDWORD$dwTemp;
apiDWORD$dwResult;
apiBYTE$$byByte0;
apiBYTE$$byByte1;
apiBYTE$$byByte2;
apiBYTE$$byByte3;
@SEP@
$dwTemp = *ptrSourceDWord;
$byByte0 = (apiBYTE)((dwTemp & 0x000000FF)>>0);
$byByte1 = (apiBYTE)((dwTemp & 0x0000FF00)>>8);
$byByte2 = (apiBYTE)((dwTemp & 0x00FF0000)>>16);
$byByte3 = (apiBYTE)((dwTemp & 0xFF000000)>>24);
$dwResult = ((byByte0<<24) | (byByte1<<16) | (byByte2<<8) | (byByte3<<0));
$*ptrDestinationDWord = dwResult;
@SEP@
}

void @L@_configurationserver(
pntr_class@N@$ptrServer,
char$$*szIPAddress,
apiWORD$wPort
)
{
pntr_classTCPIPChannel$ptrConfigurationChannel;
pntr_class@N@$$ptrConfigServer;
structPayloadHailingMessage$theHailingPacket={0};
enAPIReturnCodes$$ecStatus;
enAPIReturnCodes$$rtrnParameter;
apiDWORD$$$dwTemp, dwTemp0;
apiBOOL$$$bTerminateFlag;
char$$$$szProcessName[256];
apiWORD$$$i;
apiBYTE$$$*ptrBitstreamBuffer;
apiBYTE$$$*ptrModuleBuffer;
apiDWORD$$$dwBufferSize;
apiBOOL$$$bError;
int$$$$fdFile;
MODULE_ID$$$dwStatus;
char$$$$szLocalIPAddress[256];
apiWORD$$$wLocalPort;
int$$$$wVendorCode;
int$$$$wDeviceID;
char$$$$*ptrBaseAddress;
@SEPB@
$printf("\nALERT :: Configuration Server Started.\n");
$bTerminateFlag = TRUE;
$bError = FALSE;
$strcpy(szLocalIPAddress, "");
$strcpy(szLocalIPAddress, szIPAddress);
$wLocalPort = wPort;
@C@
$Open a TCP/IP channel on the indicated port.$$*/
$printf("Listening to %s on configuration port %d\n", szLocalIPAddress, wLocalPort+1);
$ptrConfigurationChannel = new classTCPIPChannel(ecTCPIPChannelTypeServer,szLocalIPAddress,wLocalPort+1);
$for (;;)
${
$bError = FALSE;
@C@
$Prepare to connect,$$$*/
$ecStatus = TAVAcceptConfigurationPeer(ptrConfigurationChannel, szLocalIPAddress);
@C@
$If a connection was established,$$*/
$if (ecStatus == ecAPIFunctionSuccessful)
${
@C@
$$Receive the payload hailing packet.$$*/
$$printf("\nALERT :: Inbound TAV Configuration Request Message detected.\n");
$$ecStatus = ptrConfigurationChannel->ReceiveData(&theHailingPacket, sizeof(structPayloadHailingMessage));
$$if (ecStatus == ecAPIFunctionSuccessful)
$${
$$$ecStatus = TAVCheckHailingMessage(&theHailingPacket, @D@);
$$}
$$if (ecStatus == ecAPIFunctionSuccessful)
$${
$$$printf("\nALERT :: Hailing Message Accepted\n");
$$$dwTemp = theHailingPacket.dwBitstreamSize;
//$$dwordswapendian(&dwTemp, &dwTemp0); 
$$$dwTemp = theHailingPacket.dwBitstreamCheckSum;
//$$dwordswapendian(&dwTemp, &dwTemp0); 
$$$dwTemp = theHailingPacket.dwModuleSize;
//$$dwordswapendian(&dwTemp, &dwTemp0); 
$$$dwTemp = theHailingPacket.dwModuleCheckSum;
//$$dwordswapendian(&dwTemp, &dwTemp0); 
@C@
$$$Create receive buffer and receive the bitstream.$*/
$$$dwBufferSize = theHailingPacket.dwBitstreamSize;
$$$if (dwBufferSize != 0)
$$${
$$$$printf("Receiving Data to File %ld\n", (long)dwBufferSize);
$$$$ecStatus = ptrConfigurationChannel->ReceiveDataToFile((char *)CNSTTAVBITSTREAMPARTFILE, dwBufferSize, 4096);
$$$$printf("Data Received\n");
$$$$if (ecStatus == ecAPIFunctionSuccessful)
$$$${
$$$$$printf("ALERT :: Received bitstream.\n");
$$$$}
$$$$else
$$$${
$$$$$bError = TRUE;
$$$$$printf("ERROR :: Did not receive bitstream.\n");
$$$$}
$$$}
@C@
$$$Create receive buffer and receive the module.$*/
$$$dwBufferSize = theHailingPacket.dwModuleSize;
$$$if (dwBufferSize != 0)
$$${
$$$$printf("Receiving Data to File %ld\n", (long)dwBufferSize);
$$$$ecStatus = ptrConfigurationChannel->ReceiveDataToFile((char *)CNSTTAVMODULEPARTFILE, dwBufferSize, 4096);
$$$$printf("Data Received\n");
$$$$if (ecStatus == ecAPIFunctionSuccessful)
$$$${
$$$$$printf("ALERT :: Received module.\n");
$$$$}
$$$$else
$$$${
$$$$$bError = TRUE;
$$$$$printf("ERROR :: Did not receive module.\n");
$$$$}
$$$}
$$$if (bError == FALSE)
$$${
$$$$if (TAVInstallConfigurationParts(&theHailingPacket) != ecAPIFunctionSuccessful)
$$$${
$$$$$bError = TRUE;
$$$$}
$$$}
@C@
$$$Begin reconfiguration.$$$*/
$$$if (bError == FALSE)
$$${
@C@
$$$$Send a Configuration Request Message to the application.$*/
$$$$msgQSend(msgConfigurationRequestMessageQ, (char *)&bTerminateFlag, sizeof(apiBOOL), WAIT_FOREVER, MSG_PRI_NORMAL);
@C@
$$$$Now wait for an indication that the application has shut down$*/
$$$$semTake(semConfigurationRequestSemaphore,WAIT_FOREVER);
$$$$printf("Application Shutdown\n");
@C@
$$$$Shutdown is now complete, free Configuration Request Resources.$*/
$$$$semDelete(semConfigurationRequestSemaphore);
$$$$msgQDelete(msgConfigurationRequestMessageQ);
$$$$printf("Resources freed\n");
$$$$taskDelay(60);
@C@
$$$$Reconfigure System$$$*/
$$$$#ifdef$ATTRclass@N@SIMULATIONMODE
$$$$ptrBaseAddress = (char *)calloc(ATTRclass@N@SIMULATIONMODEADDRESSSPACE, sizeof(char));
$$$$#else
$$$$wVendorCode = ATTRclass@N@VendorCode;
$$$$wDeviceID = ATTRclass@N@DeviceID;
$$$$#endif
$$$$#ifdef$ATTRclass@N@SIMULATIONMODE
$$$$ptrConfigServer = new class@N@((apiPHYSICALADDRESS)ptrBaseAddress);
$$$$#else
$$$$ptrConfigServer = new class@N@(wVendorCode, wDeviceID, 0);
$$$$if (ptrConfigServer->ptrDesignatedDevice == NULL)
$$$${
$$$$$delete ptrConfigServer;
$$$$$ptrConfigServer = NULL;
$$$$}
$$$$#endif
$$$$if (ptrConfigServer != NULL)
$$$${
$$$$$printf("\nReloading bitstream\n");
$$$$$if (ptrConfigServer->ConfigureTAVEnabledDevice(theHailingPacket.ucDeviceIndex, (char *)"temptavbitstream.bit") == ecAPIFunctionSuccessful)
$$$$${
$$$$$$printf("\nBitstream loaded\n");
$$$$$}
$$$$$else
$$$$${
$$$$$$printf("ERROR :: Bitstream not loaded.\n");
$$$$$}
$$$$$delete ptrConfigServer;
$$$$}
$$$$else
$$$${
$$$$$printf("\nCould not instantiate board\n");
$$$$}
$$$$#ifdef$ATTRclass@N@SIMULATIONMODE
$$$$free(ptrBaseAddress);
$$$$#endif
$$$$printf("reloading module\n");
$$$$fdFile = open ("temptavmodule.out", O_RDONLY, 0777);
$$$$if (fdFile != ERROR)
$$$${
$$$$$dwStatus = loadModule (fdFile, LOAD_ALL_SYMBOLS);
$$$$$if (dwStatus == NULL)
$$$$${
$$$$$$printf("Module not loaded\n");
$$$$$}
$$$$$else
$$$$${
$$$$$$printf("module reloaded\n");
$$$$$}
$$$$$close (fdFile);
$$$$}
$$$$else
$$$${
$$$$$printf("ERROR :: Could not open module file\n");
$$$$}
@C@
$$$$Now that reconfiguration is complete, respawn the application.$*/
@C@
$$$$When done, close the TCP/IP channel.$$*/
$$$$taskDelay(6);
$$$$ptrConfigurationChannel->CloseConnection();
$$$$delete ptrConfigurationChannel;
$$$$printf("\nALERT :: Configuration Server Shutdown.\n");
@C@
$$$$Now respawn the application.$$$*/
$$$$printf("Respawning application.\n");
$$$$strcpy(szProcessName, "");
$$$$strcpy(szProcessName, "@L@_@A@");
$$$$printf("Respawning application in ...\n");
$$$$strcpy(szGLBIPAddress, szLocalIPAddress);
$$$$wGLBPort = wLocalPort;
$$$$if (taskSpawn( szProcessName,
$$$$$$$128,
$$$$$$$0,
$$$$$$$16384,
$$$$$$$(FUNCPTR)@L@_serverapplication_vx,
$$$$$$$(_Vx_usr_arg_t)szGLBIPAddress,
$$$$$$$wGLBPort,
$$$$$$$0,
$$$$$$$0,
$$$$$$$0,
$$$$$$$0,
$$$$$$$0,
$$$$$$$0,
$$$$$$$0,
$$$$$$$0) == ERROR)
$$$${
$$$$$printf("ERROR :: Unable to respawn the application.\n");
$$$$}
$$$$break;
$$$}
$$}
$$TAVDiscardConfigurationParts();
@C@
$$When done, close the TCP/IP channel.$$*/
$$ptrConfigurationChannel->CloseConnection();
$}
$else
${
$$printf("Could not accept connection.\n");
$$delete ptrConfigurationChannel;
$$break;
$}
$}
@SEPB@
}

void @L@_terminate()
{
apiBOOL$$$bTerminateFlag;
@SEPB@
$bTerminateFlag = TRUE;
@C@
$Send a Configuration Request Message to the application.$*/
$msgQSend(msgConfigurationRequestMessageQ, (char *)&bTerminateFlag, sizeof(apiBOOL), WAIT_FOREVER, MSG_PRI_NORMAL);
@C@
$Now wait for an indication that the application has shut down$*/
$semTake(semConfigurationRequestSemaphore,WAIT_FOREVER);
$printf("Application Shutdown\n");
@C@
$Shutdown is now complete, free Configuration Request Resources.$*/
$semDelete(semConfigurationRequestSemaphore);
$msgQDelete(msgConfigurationRequestMessageQ);
$printf("Resources freed\n");
@SEPB@
}

void usage()
{
@SEPT@
$printf("usage :: %s\n", CNSTApplicationUSAGE);
@SEPT@
}
)TEMPLATE";

// Appends blanks until s is width characters long; a longer s comes back unchanged, so an
// over-long title pushes the closing mark past column 75 rather than being cut.
std::string PadTo(std::string s, std::size_t width)
{
	// The test keeps width - s.size() from being computed when s is already longer, where the
	// unsigned difference would wrap.
	if (s.size() < width)
		s.append(width - s.size(), ' ');
	return s;
}

// Opening row of a banner section: 75 blanks put the comment mark at column 76, and a tab follows
// the mark before the line feed.
std::string Opening() { return std::string(75, ' ') + "/*\t\n"; }
// The matching closing row, laid out exactly as Opening so both marks stand in the same columns.
std::string Closing() { return std::string(75, ' ') + "*/\t\n"; }
std::string Heading(const std::string &szNumeral, const std::string &szTitle)
{
	// The inner PadTo starts every title at column 11; the outer one puts the closing mark at
	// column 76.
	return PadTo(PadTo(szNumeral, 10) + szTitle, 75) + "*/\t\n";
}
// A body row: the text indented by 10 blanks, padded to 75 columns and closed with the same mark
// and tab as Heading.
std::string Body(const std::string &szText) { return PadTo(std::string(10, ' ') + szText, 75) + "*/\t\n"; }

// Sections i to vi of the banner set before the template. Sections vii and viii come from markers
// inside the template, so the numbering continues there.
std::string Banner()
{
	// Every section is its own comment: Opening starts it, and Heading, Body or Closing ends it.
	std::string s;
	// Section i has no body of its own; the notice follows as a separate comment.
	s += Opening() + Heading("i.", "Notices.");
	// The two notice rows carry no closing mark; Closing ends them. Their wording ends in a
	// semicolon and is not kServerClassNotice, the text the header names for the server class
	// files.
	s += Opening() + PadTo("          This file is written by taskloom, the server project generator;", 75) + "\t\n";
	s += PadTo("          it is written anew on every run of the generator.", 75) + "\t\n" + Closing();
	// Serial number and revision each take a heading comment and then a one-row body comment; both
	// values are fixed text, not derived from the project.
	s += Opening() + Heading("ii.", "Serial Number.") + Opening() + Body("S/N-20010101000000");
	s += Opening() + Heading("iii.", "Revision History.") + Opening() + Body("REV-20010101000000");
	// The Abstract row is written by hand instead of through Heading: thirteen tabs follow the
	// title instead of blanks to column 75, and Closing ends it on its own line.
	s += Opening() + "iv.       Abstract." + std::string(13, '\t') + "\n" + Closing();
	s += Opening() + Heading("v.", "Pragmas.");
	// The extra line feed leaves a blank line between the banner and the template's first
	// #include.
	s += Opening() + Heading("vi.", "Included Files.") + "\n";
	return s;
}

/* The separator block: 75 blanks and the mark, four rules; szEnd after each line. */
std::string Separator(const std::string &szEnd)
{
	// Opening row of a separator. szEnd follows the mark, so @SEPT@ ends its rows in a tab, @SEPB@
	// in a blank and @SEP@ in nothing.
	std::string s = std::string(75, ' ') + "/*" + szEnd + "\n";
	// Four rules of 77 '=' signs, as wide as the 75 blanks and the two-character mark above them.
	for (int i = 0; i < 4; ++i)
		s += std::string(77, '=') + szEnd + "\n";
	// The closing row gets no line feed: the marker stands alone on its template line, and that
	// line's own line feed ends the block.
	return s + std::string(75, ' ') + "*/" + szEnd;
}

// Replaces every occurrence of szFrom, from left to right, in place.
void ReplaceAll(std::string &s, const std::string &szFrom, const std::string &szTo)
{
	// Each search resumes just past the inserted text, so replacement text is never searched
	// again. A name that happens to contain its own marker is therefore inserted once and not
	// expanded again.
	for (std::size_t at = s.find(szFrom); at != std::string::npos; at = s.find(szFrom, at + szTo.size()))
		s.replace(at, szFrom.size(), szTo);
}
} // namespace

// Fills the template in a fixed order: layout markers, then '$', then the project's names. It then
// prepends the banner and turns every line feed into a carriage return and a line feed.
std::string WriteServerApplicationVx(const structProject &project, const std::string &szApp)
{
	// A working copy; the stored template stays the same between calls.
	std::string s = szTemplate;
	/* The separators and sections first: their text holds '$' of its own never. */
	ReplaceAll(s, "@SEPT@", Separator("\t"));
	// The configuration server and the terminate routine use the blank-ended separator; main, the
	// data task and usage use the tab-ended one; the two byte-swap routines use the bare one.
	ReplaceAll(s, "@SEPB@", Separator(" "));
	// "@SEP@" cannot match inside "@SEPT@" or "@SEPB@", because their fifth character differs from
	// '@', so the three separator markers could be replaced in any order.
	ReplaceAll(s, "@SEP@", Separator(""));
	// Each @C@ becomes 15 tabs and an opening mark. The template line after it holds the words and
	// their own closing mark, so the pair forms one two-line comment.
	ReplaceAll(s, "@C@", std::string(15, '\t') + "/*");
	// The marker is matched together with its line feed because Heading supplies one; matching the
	// marker alone would leave an empty line after the heading.
	ReplaceAll(s, "@VII@\n", Opening() + Heading("vii.", "Local Data Definitions and Prototypes."));
	// Section viii is spelled out: its two rows end in three blanks after the marks, and the title
	// is followed by 27 blanks and four tabs instead of padding to column 75.
	ReplaceAll(s, "@VIII@\n",
			   std::string(75, ' ') + "/*   \n" + "viii.     Global Definitions." + std::string(27, ' ') + "\t\t\t\t*/   \n");
	// Done only after all layout markers, and before the names, so a '$' inside a project or
	// application name is left as it is instead of becoming a tab.
	ReplaceAll(s, "$", "\t");
	// @N@ is the name as listed; it forms class and type names such as class@N@ and
	// struct@N@FunctionControl.
	ReplaceAll(s, "@N@", project.szName);
	// @L@ is the lower-cased name; it forms function names, the configuration task's name, the log
	// file name and the class header's include path.
	ReplaceAll(s, "@L@", project.szLname);
	// @A@ is the application name unchanged; it appears in the log file name, the usage text and
	// the name of the respawned task.
	ReplaceAll(s, "@A@", szApp);
	// @D@ is the device count in decimal, passed to TAVCheckHailingMessage. With three devices the
	// call reads TAVCheckHailingMessage(&theHailingPacket, 3).
	ReplaceAll(s, "@D@", std::to_string(project.devices.size()));
	// The banner is joined before the conversion, so its rows, the separators and the template all
	// get their carriage returns in this single pass.
	return WithCrLf(Banner() + s);
}
