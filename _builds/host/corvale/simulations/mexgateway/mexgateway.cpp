                                                                           /*	
i.        Notices.                                                         */	
                                                                           /*	
          This file is written by taskloom, the server project generator:
          the MATLAB MEX gateway of the server. It is written anew on
          every run of the generator.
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

#include	<include/common/classapilibrary.h>
#ifdef	_HOSTBUILD
#include	<include/common/classtcpipchannel_nt.h>
//#include <include/host/classtcpipchannel_sl.h>
#else
#include	<include/server/classtcpipchannel_vx.h>
#endif
#include	<include/server/classcorvale.h>
#ifdef	ATTRTAVVCPUSimulationEnabled
#include	<vcpu_external.h>
#endif
#include	<mex.h>

                                                                           /*	
vii.      Local Data Definitions and Prototypes.                           */	

#define	ATTR_nrhs					2
#define	ATTR_nlhs					1
#define	ATTRREMOTEIPADDRESS			"127.0.0.1"
#define	ATTRMAXIMUMVECTORLENGTH		65536	// The largest vector a server of the project holds.

enAPIReturnCodes mexfunction_validatefunctioncontrol(pntr_structCorvaleFunctionControl ptrFunctionControl, int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]);
enAPIReturnCodes mexfunction_senddata(void *ptrData, apiDWORD dwTransferCount, pntr_classTCPIPChannel ptrChannel);
enAPIReturnCodes mexfunction_receivedata(void *ptrData, apiDWORD dwTransferCount, pntr_classTCPIPChannel ptrChannel);
void mexfunction_createvector(apiDWORD dwSize, pntr_classVector *ptrptrVector);

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
	ATTRclassCorvaleFUNCTIONALDATATYPE	*ptrVi;
	ATTRclassCorvaleFUNCTIONALDATATYPE	*ptrVo;
	int								wRowsVi;
	int								wColsVi;
	int								wRowsVo;
	int								wColsVo;
	apiDWORD							dwTemp;
	pntr_classVector					ptrTempVector;
	structCorvaleFunctionControl		theFunctionControl={0};
	structCorvaleFunctionControl		theNFunctionControl={0};
	pntr_classTCPIPChannel				ptrChannel;
	apiBYTE								ucAcknowledgement;
	enAPIReturnCodes					rtrnParameter;
	const char							*szError;
															/*
=============================================================================
=============================================================================
=============================================================================
=============================================================================
															*/
	ptrTempVector = NULL;
	ptrChannel = NULL;
	szError = NULL;

															/*
	Initialize sockets													*/
	if (!AfxSocketInit())
	{
		mexErrMsgTxt("Socket Failure\n");
	}

															/*
	Ensure that this function is being passed the correct number of left-hand arguments	*/
	if (nlhs == ATTR_nlhs)
	{
															/*
		Ensure that this function is being passed the correct number of right-hand arguments	*/
		if (nrhs == ATTR_nrhs)
		{
			if (mxIsStruct(prhs[1]))
			{
															/*
				Validate the FunctionControl Structure										*/
				mexfunction_validatefunctioncontrol(&theFunctionControl, nlhs, plhs, nrhs, prhs);

															/*
				The input goes out as it lies in memory: it must be a real, full
				double row no longer than a server's vectors, of as many elements
				as the server is told to take. Checked before anything is sent.		*/
				if (!mxIsDouble(prhs[0]) || mxIsComplex(prhs[0]) || mxIsSparse(prhs[0]))
				{
					mexErrMsgTxt("ERROR::An input vector must be a real double row vector");
				}
				if (mxGetM(prhs[0]) != 1)
				{
					mexErrMsgTxt("ERROR::An input vector has incorrect dimensionality");
				}
				if (mxGetN(prhs[0]) > ATTRMAXIMUMVECTORLENGTH)
				{
					mexErrMsgTxt("ERROR::An input vector can not be longer than 65536 elements");
				}
				if (mxGetN(prhs[0]) != theFunctionControl.dwAlgorithmVectorLength)
				{
					char szCounts[160];
					sprintf(szCounts, "ERROR::An input vector of %lu elements does not match dwAlgorithmVectorLength %lu",
						(unsigned long)mxGetN(prhs[0]), (unsigned long)theFunctionControl.dwAlgorithmVectorLength);
					mexErrMsgTxt(szCounts);
				}

															/*
				Open a TCPIP Channel													*/
				ptrChannel = new classTCPIPChannel(ecTCPIPChannelTypeClient, theFunctionControl.szIPAddress, theFunctionControl.wPort);

															/*
				Setup the input vectors and function control element						*/
				if (theFunctionControl.bServerBigEndian == TRUE)
				{
					memcpy(&theNFunctionControl, &theFunctionControl, sizeof(structCorvaleFunctionControl));
					dwTemp = htonl(theNFunctionControl.dwAlgorithmVectorLength);
					theNFunctionControl.dwAlgorithmVectorLength = dwTemp;
					rtrnParameter = mexfunction_senddata(&theNFunctionControl, sizeof(structCorvaleFunctionControl), ptrChannel);
				}
				else
				{
					rtrnParameter = mexfunction_senddata(&theFunctionControl, sizeof(structCorvaleFunctionControl), ptrChannel);
				}
				wRowsVi = mxGetM(prhs[0]);
				wColsVi = mxGetN(prhs[0]);
				wRowsVo = 1;
				wColsVo = theFunctionControl.dwAlgorithmVectorLength;

															/*
				If the input vectors are of the correct dimensionality, then proceed		*/
				if (rtrnParameter != ecAPIFunctionSuccessful)
				{
					szError = "ERROR: SendData.\n";
				}
				else if (wRowsVi == 1)
				{
															/*
					Create an array to hold the output data									*/
					plhs[0] = NULL;
					switch(ATTRclassCorvaleVECTORELEMENTTYPE)
					{
						case ecVectorElementTypeAPIBYTE:
							plhs[0] = mxCreateNumericMatrix(1, wColsVo, mxUINT8_CLASS, mxREAL);
							break;
						case ecVectorElementTypeAPIWORD:
							plhs[0] = mxCreateNumericMatrix(1, wColsVo, mxUINT16_CLASS, mxREAL);
							break;
						case ecVectorElementTypeAPIDWORD:
							plhs[0] = mxCreateNumericMatrix(1, wColsVo, mxUINT32_CLASS, mxREAL);
							break;
						case ecVectorElementTypeAPIFLOAT:
							plhs[0] = mxCreateNumericMatrix(1, wColsVo, mxSINGLE_CLASS, mxREAL);
							break;
						case ecVectorElementTypeAPIDOUBLE:
							plhs[0] = mxCreateNumericMatrix(1, wColsVo, mxDOUBLE_CLASS, mxREAL);
							break;
						default:
							break;
					}
					if (plhs[0] == NULL)
					{
						szError = "ERROR::The server's element type has no MATLAB class";
					}
					else
					{
															/*
						Now get the pointer to the left-hand vector							*/
						ptrVi = (ATTRclassCorvaleFUNCTIONALDATATYPE *)mxGetPr(prhs[0]);
						ptrVo = (ATTRclassCorvaleFUNCTIONALDATATYPE *)mxGetPr(plhs[0]);

															/*
						Allocate a vector object in which the server-side data will be caught	*/
						mexfunction_createvector(wColsVo, &ptrTempVector);

															/*
						TempVectors data pointer will point to the memory allocated by Matlab,
						which allows us to use the vector objects methods on the matlab data	*/
						ptrTempVector->ptrData = ptrVo;

															/*
						Send the data to the server-side (the model assumes that the server
						side is pending on a socket connection from the client side, holding
						on an accept)														*/
						if (mexfunction_senddata(ptrVi, wColsVi*sizeof(ATTRclassCorvaleFUNCTIONALDATATYPE), ptrChannel) != ecAPIFunctionSuccessful)
						{
							szError = "ERROR: SendData.\n";
						}
						else if (mexfunction_receivedata(ptrTempVector->ptrData, wColsVo*sizeof(ATTRclassCorvaleFUNCTIONALDATATYPE), ptrChannel) != ecAPIFunctionSuccessful)
						{
							szError = "ERROR: ReceiveData.\n";
						}
						else
						{
							ucAcknowledgement = 1;
							if (mexfunction_senddata(&ucAcknowledgement, 1, ptrChannel) != ecAPIFunctionSuccessful)
							{
								szError = "ERROR: SendData.\n";
							}
							// Sleep(1);
						}
					}
				}
				else
				{
					szError = "ERROR::An input vector has incorrect dimensionality";
				}

															/*
				Now get rid of the temporary vector.										*/
				delete(ptrTempVector);
				delete(ptrChannel);
															/*
				The channel is gone and the connection closed: an error is raised
				only now, as it ends the call.												*/
				if (szError != NULL)
				{
					mexErrMsgTxt(szError);
				}
			}
			else
			{
				mexErrMsgTxt("ERROR:: FC Must be a structure");
			}
		}
		else
		{
			mexErrMsgTxt("ERROR::Incorrect number of right-hand arguments");
		}
	}
	else
	{
		mexErrMsgTxt("ERROR::Incorrect number of left-hand arguments");
	}
															/*
=============================================================================
=============================================================================
=============================================================================
=============================================================================
															*/
}

enAPIReturnCodes mexfunction_validatefunctioncontrol(pntr_structCorvaleFunctionControl ptrFunctionControl, int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
	enAPIReturnCodes	rtrnParameter;
	int					wNumFields;
	int					wNumStructureElements;
	mxArray				*ptrTemp;
	char				*szTemp;
	double				*fdblTemp;
															/*
=============================================================================
=============================================================================
=============================================================================
=============================================================================
															*/
	rtrnParameter = ecAPIFunctionSuccessful;

	if (!mxIsStruct(prhs[1]))
	{
		rtrnParameter = ecAPIFunctionFailed;
		mexErrMsgTxt("ERROR: The structFunctionControl structure is improperly specified.\n");
		return(rtrnParameter);
	}
	wNumFields = mxGetNumberOfFields(prhs[1]);
	if (wNumFields != 4)
	{
		rtrnParameter = ecAPIFunctionFailed;
		mexErrMsgTxt("WARNING: The structFunctionControl structure is not completely specified.\n");
		return(rtrnParameter);
	}
	wNumStructureElements = mxGetNumberOfElements(prhs[1]);
	if (wNumStructureElements != 1)
	{
		rtrnParameter = ecAPIFunctionFailed;
		mexErrMsgTxt("ERROR: The structFunctionControl structure can not be an array.\n");
		return(rtrnParameter);
	}

															/*
	Acquire elements from the Function Control structure. A number is used
	only when it is a real, full, non-empty double whose first element lies
	in the field's range; its fraction is dropped.								*/
	ptrTemp = mxGetField(prhs[1], 0, "bServerBigEndian");
	if (ptrTemp != NULL)
	{
		if (!mxIsChar(ptrTemp))
		{
			rtrnParameter = ecAPIFunctionFailed;
			mexErrMsgTxt("The field bServerBigEndian is must be a string.\n");
			return(rtrnParameter);
		}
		szTemp = mxArrayToString(ptrTemp);
		if ((szTemp != NULL) && (stricmp(szTemp, "TRUE") == 0))
		{
			ptrFunctionControl->bServerBigEndian = TRUE;
		}
		else if ((szTemp != NULL) && (stricmp(szTemp, "FALSE") == 0))
		{
			ptrFunctionControl->bServerBigEndian = FALSE;
		}
		else
		{
			mxFree(szTemp);
			rtrnParameter = ecAPIFunctionFailed;
			mexErrMsgTxt("The field bServerBigEndian must be true or false.\n");
			return(rtrnParameter);
		}
		mxFree(szTemp);
	}
	else
	{
		mexPrintf("Setting default for bServerBigEndian:	true.\n");
		ptrFunctionControl->bServerBigEndian = TRUE;
	}

	ptrTemp = mxGetField(prhs[1], 0, "dwAlgorithmVectorLength");
	if (ptrTemp != NULL)
	{
		if (!mxIsNumeric(ptrTemp))
		{
			rtrnParameter = ecAPIFunctionFailed;
			mexErrMsgTxt("The field dwAlgorithmVectorLength must be type Numeric.\n");
			return(rtrnParameter);
		}
		if (!mxIsDouble(ptrTemp) || mxIsComplex(ptrTemp) || mxIsSparse(ptrTemp) || (mxGetNumberOfElements(ptrTemp) < 1))
		{
			rtrnParameter = ecAPIFunctionFailed;
			mexErrMsgTxt("The field dwAlgorithmVectorLength must be a real double value.\n");
			return(rtrnParameter);
		}
		fdblTemp = mxGetPr(ptrTemp);
		if (!((*fdblTemp >= 0.0) && (*fdblTemp < ATTRMAXIMUMVECTORLENGTH + 1.0)))
		{
			rtrnParameter = ecAPIFunctionFailed;
			mexErrMsgTxt("The field dwAlgorithmVectorLength must be from 0 to 65536.\n");
			return(rtrnParameter);
		}
		ptrFunctionControl->dwAlgorithmVectorLength = (apiDWORD)(*fdblTemp);
	}
	else
	{
		mexPrintf("Setting default for dwAlgorithmVectorLength:	1024.\n");
		ptrFunctionControl->dwAlgorithmVectorLength = 1024;
	}

	ptrTemp = mxGetField(prhs[1], 0, "szIPAddress");
	if (ptrTemp != NULL)
	{
		if (!mxIsChar(ptrTemp))
		{
			rtrnParameter = ecAPIFunctionFailed;
			mexErrMsgTxt("The field szIPAddress is must be a string.\n");
			return(rtrnParameter);
		}
		szTemp = mxArrayToString(ptrTemp);
		if ((szTemp == NULL) || (szTemp[0] == 0) || (strlen(szTemp) >= sizeof(ptrFunctionControl->szIPAddress)))
		{
			mxFree(szTemp);
			rtrnParameter = ecAPIFunctionFailed;
			mexErrMsgTxt("The field szIPAddress must hold 1 to 31 characters.\n");
			return(rtrnParameter);
		}
		strcpy(ptrFunctionControl->szIPAddress, szTemp);
		mxFree(szTemp);
	}
	else
	{
		mexPrintf("Setting default for szIPAddress:	NULL.\n");
		ptrFunctionControl->szIPAddress[0] = 0;
	}

	ptrTemp = mxGetField(prhs[1], 0, "wPort");
	if ((ptrTemp == NULL) || !mxIsNumeric(ptrTemp))
	{
		rtrnParameter = ecAPIFunctionFailed;
		mexErrMsgTxt("The field wPort must be type Numeric.\n");
		return(rtrnParameter);
	}
	if (!mxIsDouble(ptrTemp) || mxIsComplex(ptrTemp) || mxIsSparse(ptrTemp) || (mxGetNumberOfElements(ptrTemp) < 1))
	{
		rtrnParameter = ecAPIFunctionFailed;
		mexErrMsgTxt("The field wPort must be a real double value.\n");
		return(rtrnParameter);
	}
	fdblTemp = mxGetPr(ptrTemp);
	if (!((*fdblTemp >= 1.0) && (*fdblTemp < 65536.0)))
	{
		rtrnParameter = ecAPIFunctionFailed;
		mexErrMsgTxt("The field wPort must be from 1 to 65535.\n");
		return(rtrnParameter);
	}
	ptrFunctionControl->wPort = (apiWORD)(*fdblTemp);
															/*
=============================================================================
=============================================================================
=============================================================================
=============================================================================
															*/
	return(rtrnParameter);
}

void mexfunction_createvector(apiDWORD dwSize, pntr_classVector *ptrptrVector)
{
	structDimension	TAxis={0};	// D3
	structDimension	ZAxis={0};	// D2
	structDimension	YAxis={0};	// D1
	structDimension	XAxis={0};	// D0
															/*
=============================================================================
=============================================================================
=============================================================================
=============================================================================
															*/
	TAxis.dwSize = 1;
	TAxis.lwCursor = 0;
	TAxis.lwIndex = 0;
	TAxis.lwIndexIncrement = 0;
	TAxis.lwModulus = 1;
	TAxis.lwModulusIncrement = 0;
	TAxis.lwOffset = 0;
	TAxis.lwStride = 0;

	ZAxis.dwSize = 1;
	ZAxis.lwCursor = 0;
	ZAxis.lwIndex = 0;
	ZAxis.lwIndexIncrement = 0;
	ZAxis.lwModulus = 1;
	ZAxis.lwModulusIncrement = 0;
	ZAxis.lwOffset = 0;
	ZAxis.lwStride = 0;

	YAxis.dwSize = 1;
	YAxis.lwCursor = 0;
	YAxis.lwIndex = 0;
	YAxis.lwIndexIncrement = 0;
	YAxis.lwModulus = 1;
	YAxis.lwModulusIncrement = 0;
	YAxis.lwOffset = 0;
	YAxis.lwStride = 0;

	XAxis.dwSize = dwSize;
	XAxis.lwCursor = 0;
	XAxis.lwIndex = 0;
	XAxis.lwIndexIncrement = 0;
	XAxis.lwModulus = dwSize;
	XAxis.lwModulusIncrement = 0;
	XAxis.lwOffset = 0;
	XAxis.lwStride = 1;

	*ptrptrVector = new classVector(ecI0Port, &TAxis, &ZAxis, &YAxis, &XAxis, false, NULL, ATTRclassCorvaleVECTORELEMENTTYPE, sizeof(ATTRclassCorvaleFUNCTIONALDATATYPE));
	(*ptrptrVector)->bLinearAddressPattern = true;
															/*
=============================================================================
=============================================================================
=============================================================================
=============================================================================
															*/
}

enAPIReturnCodes mexfunction_senddata(void *ptrData, apiDWORD dwTransferSize, pntr_classTCPIPChannel ptrChannel)
{
	enAPIReturnCodes	rtrnParameter;
                                                                           /*
=============================================================================
=============================================================================
=============================================================================
=============================================================================
                                                                           */
	rtrnParameter = ecAPIFunctionSuccessful;
	rtrnParameter = ptrChannel->SendData((char *)ptrData, dwTransferSize);
															/*
	A failure is raised by the caller as "ERROR: SendData.\n", once it has
	released the channel.															*/
	return(rtrnParameter);
                                                                           /*
=============================================================================
=============================================================================
=============================================================================
=============================================================================
                                                                           */
}

enAPIReturnCodes mexfunction_receivedata(void *ptrData, apiDWORD dwTransferSize, pntr_classTCPIPChannel ptrChannel)
{
	enAPIReturnCodes	rtrnParameter;
                                                                           /*
=============================================================================
=============================================================================
=============================================================================
=============================================================================
                                                                           */
	rtrnParameter = ecAPIFunctionSuccessful;
	rtrnParameter = ptrChannel->ReceiveData((char *)ptrData, dwTransferSize);
															/*
	A failure is raised by the caller as "ERROR: ReceiveData.\n", once it
	has released the channel.														*/
	return(rtrnParameter);
                                                                           /*
=============================================================================
=============================================================================
=============================================================================
=============================================================================
                                                                           */
}
