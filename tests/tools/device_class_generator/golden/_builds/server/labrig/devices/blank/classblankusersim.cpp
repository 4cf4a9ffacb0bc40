/*
 * Vector algorithms of the blank device, compiled only when simulation is enabled. Each method
 * walks ptrFunction->dwAlgorithmVectorLength elements. For each element it advances every output
 * vector's upload address generator and every input vector's download address generator once. It
 * turns each generator's dwOffset into a pointer into that vector's ptrData, counted in elements
 * of the class's data type, and runs the algorithm body on those pointers. After the loop every
 * vector passed in is reset, and the method returns the success code set at its start, which
 * nothing in between changes.
 */
#ifdef	ATTRclassSimulationENABLESIMULATION

// One input, one output: each pass copies one element of Vi0 into Vo0. If both generators yield
// offsets 0, 1, 2 for a length of 3, Vo0 elements 0 to 2 receive Vi0 elements 0 to 2.
enAPIReturnCodes			classBlank::Vi0Vo0Fc(
pntr_classVector			ptrVi0, //Input  Vector
pntr_classVector			ptrVo0, //Output Vector
pntr_structBlankFunctionControl	ptrFunction
)
{
// Set to success before the loop and never reassigned, so the method can only report success.
enAPIReturnCodes	rtrnParameter;
ATTRclassBlankDataElementType	*ptrRegisterVi0;
ATTRclassBlankDataElementType	*ptrRegisterVo0;
apiDWORD					dwVi0Offset;
apiDWORD					dwVo0Offset;
// Element counter; apiDWORD like dwAlgorithmVectorLength, so the comparison below mixes no
// signedness.
apiDWORD					i;
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
															/* 
	Initially indicate that the function is successful.				*/

	rtrnParameter = ecAPIFunctionSuccessful;

     // ptrFunction is dereferenced on every test of the condition, so it must not be null. A
     // length of zero skips the body, but the vectors are still reset below.
     for (i=0;i<ptrFunction->dwAlgorithmVectorLength;i++)
     {
		// Outputs take their positions from the upload generator, inputs from the download
		// generator. The offset used is whatever CalculateOffset leaves in dwOffset, so
		// SequenceAddress, CalculateOffset and the read must stay in this order.
		ptrVo0->ptrUploadAddressGenerator->SequenceAddress();
		ptrVo0->ptrUploadAddressGenerator->CalculateOffset();
		dwVo0Offset = ptrVo0->ptrUploadAddressGenerator->dwOffset;

		ptrVi0->ptrDownloadAddressGenerator->SequenceAddress();
		ptrVi0->ptrDownloadAddressGenerator->CalculateOffset();
		dwVi0Offset = ptrVi0->ptrDownloadAddressGenerator->dwOffset;

          // The cast comes before the addition, so the offset counts elements, not bytes: an
          // offset of 2 lands two elements, 2 times the element size in bytes, past ptrData. The
          // generator's offset must lie inside the vector's data, since nothing here compares it
          // with a length.
          ptrRegisterVo0 = (((ATTRclassBlankDataElementType *)ptrVo0->ptrData)+dwVo0Offset);
          ptrRegisterVi0 = (((ATTRclassBlankDataElementType *)ptrVi0->ptrData)+dwVi0Offset);

															/* 
		PLACE YOUR ALGORITHM HERE.								*/

		*ptrRegisterVo0 = *ptrRegisterVi0;
	}

	// Each vector handed in is reset once the loop ends, whatever the length was.
	ptrVi0->Reset();
	ptrVo0->Reset();

                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	return(rtrnParameter);
}

// Two inputs, one output. The body assigns nothing, so a call steps the three generators once per
// element and resets the vectors, leaving Vo0's data as it was.
enAPIReturnCodes			classBlank::Vi0Vi1Vo0Fc(
pntr_classVector			ptrVi0, //Input  Vector
pntr_classVector			ptrVi1, //Input  Vector
pntr_classVector			ptrVo0, //Output Vector
pntr_structBlankFunctionControl	ptrFunction
)
{
enAPIReturnCodes	rtrnParameter;
ATTRclassBlankDataElementType	*ptrRegisterVi0;
ATTRclassBlankDataElementType	*ptrRegisterVi1;
ATTRclassBlankDataElementType	*ptrRegisterVo0;
apiDWORD					dwVi0Offset;
apiDWORD					dwVi1Offset;
apiDWORD					dwVo0Offset;
// Shared counter for all three generators, which advance together once per value of i.
apiDWORD					i;
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
															/* 
	Initially indicate that the function is successful.				*/

	rtrnParameter = ecAPIFunctionSuccessful;

     // Same bounds as the one-input version: ptrFunction must be non-null, and zero runs no
     // passes.
     for (i=0;i<ptrFunction->dwAlgorithmVectorLength;i++)
     {
		// Output first, then inputs in index order. Each generator is stepped exactly once per
		// pass, so element i of every vector is reached in the same pass.
		ptrVo0->ptrUploadAddressGenerator->SequenceAddress();
		ptrVo0->ptrUploadAddressGenerator->CalculateOffset();
		dwVo0Offset = ptrVo0->ptrUploadAddressGenerator->dwOffset;

		ptrVi0->ptrDownloadAddressGenerator->SequenceAddress();
		ptrVi0->ptrDownloadAddressGenerator->CalculateOffset();
		dwVi0Offset = ptrVi0->ptrDownloadAddressGenerator->dwOffset;

		ptrVi1->ptrDownloadAddressGenerator->SequenceAddress();
		ptrVi1->ptrDownloadAddressGenerator->CalculateOffset();
		dwVi1Offset = ptrVi1->ptrDownloadAddressGenerator->dwOffset;

          // Element-scaled pointers into each vector's ptrData; an offset of 5 in Vi1 addresses
          // the sixth element of Vi1's data.
          ptrRegisterVo0 = (((ATTRclassBlankDataElementType *)ptrVo0->ptrData)+dwVo0Offset);
          ptrRegisterVi0 = (((ATTRclassBlankDataElementType *)ptrVi0->ptrData)+dwVi0Offset);
          ptrRegisterVi1 = (((ATTRclassBlankDataElementType *)ptrVi1->ptrData)+dwVi1Offset);

															/* 
		PLACE YOUR ALGORITHM HERE.								*/

//		*ptrRegisterVo0 = *ptrRegisterVi0 + *ptrRegisterVi1;


	}

	// All three vectors are reset after the loop, in the order they were declared.
	ptrVi0->Reset();
	ptrVi1->Reset();
	ptrVo0->Reset();

                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	return(rtrnParameter);
}

// Three inputs, one output. As with two inputs, the body writes nothing, so only the four
// generators advance, one step each per element.
enAPIReturnCodes			classBlank::Vi0Vi1Vi2Vo0Fc(
pntr_classVector			ptrVi0, //Input  Vector
pntr_classVector			ptrVi1, //Input  Vector
pntr_classVector			ptrVi2, //Input  Vector
pntr_classVector			ptrVo0, //Output Vector
pntr_structBlankFunctionControl	ptrFunction
)
{
enAPIReturnCodes	rtrnParameter;
ATTRclassBlankDataElementType	*ptrRegisterVi0;
ATTRclassBlankDataElementType	*ptrRegisterVi1;
ATTRclassBlankDataElementType	*ptrRegisterVi2;
ATTRclassBlankDataElementType	*ptrRegisterVo0;
apiDWORD					dwVi0Offset;
apiDWORD					dwVi1Offset;
apiDWORD					dwVi2Offset;
apiDWORD					dwVo0Offset;
apiDWORD					i;
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
															/* 
	Initially indicate that the function is successful.				*/

	rtrnParameter = ecAPIFunctionSuccessful;

     // Runs dwAlgorithmVectorLength passes; with a length of 4 each of the four generators is
     // sequenced four times.
     for (i=0;i<ptrFunction->dwAlgorithmVectorLength;i++)
     {
		// Offsets are taken for every vector before any pointer is formed, so all pointers in one
		// pass belong to the same element step.
		ptrVo0->ptrUploadAddressGenerator->SequenceAddress();
		ptrVo0->ptrUploadAddressGenerator->CalculateOffset();
		dwVo0Offset = ptrVo0->ptrUploadAddressGenerator->dwOffset;

		ptrVi0->ptrDownloadAddressGenerator->SequenceAddress();
		ptrVi0->ptrDownloadAddressGenerator->CalculateOffset();
		dwVi0Offset = ptrVi0->ptrDownloadAddressGenerator->dwOffset;

		ptrVi1->ptrDownloadAddressGenerator->SequenceAddress();
		ptrVi1->ptrDownloadAddressGenerator->CalculateOffset();
		dwVi1Offset = ptrVi1->ptrDownloadAddressGenerator->dwOffset;

		ptrVi2->ptrDownloadAddressGenerator->SequenceAddress();
		ptrVi2->ptrDownloadAddressGenerator->CalculateOffset();
		dwVi2Offset = ptrVi2->ptrDownloadAddressGenerator->dwOffset;

          // Pointers for the output and all three inputs; each offset must fit within its own
          // vector's data.
          ptrRegisterVo0 = (((ATTRclassBlankDataElementType *)ptrVo0->ptrData)+dwVo0Offset);
          ptrRegisterVi0 = (((ATTRclassBlankDataElementType *)ptrVi0->ptrData)+dwVi0Offset);
          ptrRegisterVi1 = (((ATTRclassBlankDataElementType *)ptrVi1->ptrData)+dwVi1Offset);
          ptrRegisterVi2 = (((ATTRclassBlankDataElementType *)ptrVi2->ptrData)+dwVi2Offset);

															/* 
		PLACE YOUR ALGORITHM HERE.								*/

//		*ptrRegisterVo0 = *ptrRegisterVi0 + *ptrRegisterVi1 + *ptrRegisterVi2;


	}

	// Four resets, one per vector passed in, including when the loop ran zero times.
	ptrVi0->Reset();
	ptrVi1->Reset();
	ptrVi2->Reset();
	ptrVo0->Reset();

                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	return(rtrnParameter);
}

// One input, two outputs. The body assigns nothing, so each pass only moves the two upload
// generators and the one download generator.
enAPIReturnCodes			classBlank::Vi0Vo0Vo1Fc(
pntr_classVector			ptrVi0, //Input  Vector
pntr_classVector			ptrVo0, //Output Vector
pntr_classVector			ptrVo1, //Output Vector
pntr_structBlankFunctionControl	ptrFunction
)
{
enAPIReturnCodes	rtrnParameter;
ATTRclassBlankDataElementType	*ptrRegisterVi0;
ATTRclassBlankDataElementType	*ptrRegisterVo0;
ATTRclassBlankDataElementType	*ptrRegisterVo1;
apiDWORD					dwVi0Offset;
apiDWORD					dwVo0Offset;
apiDWORD					dwVo1Offset;
apiDWORD					i;
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
															/* 
	Initially indicate that the function is successful.				*/

	rtrnParameter = ecAPIFunctionSuccessful;

     for (i=0;i<ptrFunction->dwAlgorithmVectorLength;i++)
     {
		// Vo1's generator is stepped before Vo0's, then the input's; each is still stepped exactly
		// once per pass.
		ptrVo1->ptrUploadAddressGenerator->SequenceAddress();
		ptrVo1->ptrUploadAddressGenerator->CalculateOffset();
		dwVo1Offset = ptrVo1->ptrUploadAddressGenerator->dwOffset;

		ptrVo0->ptrUploadAddressGenerator->SequenceAddress();
		ptrVo0->ptrUploadAddressGenerator->CalculateOffset();
		dwVo0Offset = ptrVo0->ptrUploadAddressGenerator->dwOffset;

		ptrVi0->ptrDownloadAddressGenerator->SequenceAddress();
		ptrVi0->ptrDownloadAddressGenerator->CalculateOffset();
		dwVi0Offset = ptrVi0->ptrDownloadAddressGenerator->dwOffset;

          // Both output pointers come from their own generators, so Vo0 and Vo1 may sit at
          // different offsets in the same pass.
          ptrRegisterVo0 = (((ATTRclassBlankDataElementType *)ptrVo0->ptrData)+dwVo0Offset);
          ptrRegisterVo1 = (((ATTRclassBlankDataElementType *)ptrVo1->ptrData)+dwVo1Offset);
          ptrRegisterVi0 = (((ATTRclassBlankDataElementType *)ptrVi0->ptrData)+dwVi0Offset);

															/* 
		PLACE YOUR ALGORITHM HERE.								*/

//		*ptrRegisterVo1 = *ptrRegisterVi0;
//		*ptrRegisterVo0 = *ptrRegisterVi0;


	}

	// Reset order: input, then the outputs in index order.
	ptrVi0->Reset();
	ptrVo0->Reset();
	ptrVo1->Reset();

                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	return(rtrnParameter);
}

// Two inputs, two outputs. The loop advances all four generators once per element without writing
// data, then resets the four vectors.
enAPIReturnCodes			classBlank::Vi0Vi1Vo0Vo1Fc(
pntr_classVector			ptrVi0, //Input  Vector
pntr_classVector			ptrVi1, //Input  Vector
pntr_classVector			ptrVo0, //Output Vector
pntr_classVector			ptrVo1, //Output Vector
pntr_structBlankFunctionControl	ptrFunction
)
{
enAPIReturnCodes	rtrnParameter;
ATTRclassBlankDataElementType	*ptrRegisterVi0;
ATTRclassBlankDataElementType	*ptrRegisterVi1;
ATTRclassBlankDataElementType	*ptrRegisterVo0;
ATTRclassBlankDataElementType	*ptrRegisterVo1;
apiDWORD					dwVi0Offset;
apiDWORD					dwVi1Offset;
apiDWORD					dwVo0Offset;
apiDWORD					dwVo1Offset;
apiDWORD					i;
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
															/* 
	Initially indicate that the function is successful.				*/

	rtrnParameter = ecAPIFunctionSuccessful;

     // Length comes from ptrFunction, not from any vector; with a length of 3 each generator is
     // stepped three times.
     for (i=0;i<ptrFunction->dwAlgorithmVectorLength;i++)
     {
		// Outputs, Vo1 first, then inputs Vi0 and Vi1. Each offset is read only after its
		// CalculateOffset.
		ptrVo1->ptrUploadAddressGenerator->SequenceAddress();
		ptrVo1->ptrUploadAddressGenerator->CalculateOffset();
		dwVo1Offset = ptrVo1->ptrUploadAddressGenerator->dwOffset;

		ptrVo0->ptrUploadAddressGenerator->SequenceAddress();
		ptrVo0->ptrUploadAddressGenerator->CalculateOffset();
		dwVo0Offset = ptrVo0->ptrUploadAddressGenerator->dwOffset;

		ptrVi0->ptrDownloadAddressGenerator->SequenceAddress();
		ptrVi0->ptrDownloadAddressGenerator->CalculateOffset();
		dwVi0Offset = ptrVi0->ptrDownloadAddressGenerator->dwOffset;

		ptrVi1->ptrDownloadAddressGenerator->SequenceAddress();
		ptrVi1->ptrDownloadAddressGenerator->CalculateOffset();
		dwVi1Offset = ptrVi1->ptrDownloadAddressGenerator->dwOffset;

          // Four element-scaled pointers formed from the offsets of this pass; none is kept past
          // the pass.
          ptrRegisterVo0 = (((ATTRclassBlankDataElementType *)ptrVo0->ptrData)+dwVo0Offset);
          ptrRegisterVo1 = (((ATTRclassBlankDataElementType *)ptrVo1->ptrData)+dwVo1Offset);
          ptrRegisterVi0 = (((ATTRclassBlankDataElementType *)ptrVi0->ptrData)+dwVi0Offset);
          ptrRegisterVi1 = (((ATTRclassBlankDataElementType *)ptrVi1->ptrData)+dwVi1Offset);

															/* 
		PLACE YOUR ALGORITHM HERE.								*/

//		*ptrRegisterVo1 = *ptrRegisterVi0 + *ptrRegisterVi1;
//		*ptrRegisterVo0 = *ptrRegisterVi0 + *ptrRegisterVi1;


	}

	// Every vector passed in is reset after the loop, inputs before outputs.
	ptrVi0->Reset();
	ptrVi1->Reset();
	ptrVo0->Reset();
	ptrVo1->Reset();

                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	return(rtrnParameter);
}

// Three inputs, two outputs, the widest form. One pass steps five generators, and the body writes
// nothing to the vectors.
enAPIReturnCodes			classBlank::Vi0Vi1Vi2Vo0Vo1Fc(
pntr_classVector			ptrVi0, //Input  Vector
pntr_classVector			ptrVi1, //Input  Vector
pntr_classVector			ptrVi2, //Input  Vector
pntr_classVector			ptrVo0, //Output Vector
pntr_classVector			ptrVo1, //Output Vector
pntr_structBlankFunctionControl	ptrFunction
)
{
enAPIReturnCodes	rtrnParameter;
ATTRclassBlankDataElementType	*ptrRegisterVi0;
ATTRclassBlankDataElementType	*ptrRegisterVi1;
ATTRclassBlankDataElementType	*ptrRegisterVi2;
ATTRclassBlankDataElementType	*ptrRegisterVo0;
ATTRclassBlankDataElementType	*ptrRegisterVo1;
apiDWORD					dwVi0Offset;
apiDWORD					dwVi1Offset;
apiDWORD					dwVi2Offset;
apiDWORD					dwVo0Offset;
apiDWORD					dwVo1Offset;
apiDWORD					i;
                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
															/* 
	Initially indicate that the function is successful.				*/

	rtrnParameter = ecAPIFunctionSuccessful;

     // ptrFunction must be non-null; a length of zero leaves every generator untouched but still
     // resets the vectors below.
     for (i=0;i<ptrFunction->dwAlgorithmVectorLength;i++)
     {
		// Vo1, then Vo0, then Vi0 to Vi2: five generator steps per pass, one each, so all vectors
		// advance in step.
		ptrVo1->ptrUploadAddressGenerator->SequenceAddress();
		ptrVo1->ptrUploadAddressGenerator->CalculateOffset();
		dwVo1Offset = ptrVo1->ptrUploadAddressGenerator->dwOffset;

		ptrVo0->ptrUploadAddressGenerator->SequenceAddress();
		ptrVo0->ptrUploadAddressGenerator->CalculateOffset();
		dwVo0Offset = ptrVo0->ptrUploadAddressGenerator->dwOffset;

		ptrVi0->ptrDownloadAddressGenerator->SequenceAddress();
		ptrVi0->ptrDownloadAddressGenerator->CalculateOffset();
		dwVi0Offset = ptrVi0->ptrDownloadAddressGenerator->dwOffset;

		ptrVi1->ptrDownloadAddressGenerator->SequenceAddress();
		ptrVi1->ptrDownloadAddressGenerator->CalculateOffset();
		dwVi1Offset = ptrVi1->ptrDownloadAddressGenerator->dwOffset;

		ptrVi2->ptrDownloadAddressGenerator->SequenceAddress();
		ptrVi2->ptrDownloadAddressGenerator->CalculateOffset();
		dwVi2Offset = ptrVi2->ptrDownloadAddressGenerator->dwOffset;

          // Each pointer is ptrData plus an offset counted in elements of the data type, so the
          // offsets must stay within their vectors.
          ptrRegisterVo0 = (((ATTRclassBlankDataElementType *)ptrVo0->ptrData)+dwVo0Offset);
          ptrRegisterVo1 = (((ATTRclassBlankDataElementType *)ptrVo1->ptrData)+dwVo1Offset);
          ptrRegisterVi0 = (((ATTRclassBlankDataElementType *)ptrVi0->ptrData)+dwVi0Offset);
          ptrRegisterVi1 = (((ATTRclassBlankDataElementType *)ptrVi1->ptrData)+dwVi1Offset);
          ptrRegisterVi2 = (((ATTRclassBlankDataElementType *)ptrVi2->ptrData)+dwVi2Offset);

															/* 
		PLACE YOUR ALGORITHM HERE.								*/

//		*ptrRegisterVo1 = *ptrRegisterVi0 + *ptrRegisterVi1 + *ptrRegisterVi2;
//		*ptrRegisterVo0 = *ptrRegisterVi0 + *ptrRegisterVi1 + *ptrRegisterVi2;


	}

	// Five resets, inputs first, then outputs, whatever the length.
	ptrVi0->Reset();
	ptrVi1->Reset();
	ptrVi2->Reset();
	ptrVo0->Reset();
	ptrVo1->Reset();

                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 
	return(rtrnParameter);
}

#endif

