/*
 * classquelixengineusersim.cpp - the user models of classQuelixEngine,
 * included by classquelixengine.cpp.
 *
 * The functional model computes one of six vector flows, chosen by the flow
 * code, element by element over dwAlgorithmVectorLength steps: for each step
 * the outputs' upload generators (Vr0, then Vr1) and the inputs' download
 * generators (V0, V1, V2) give each vector's element offset, Vr0 becomes the
 * sum of the inputs, and Vr1 the same sum taken again after Vr0 was written.
 * Nothing resets the vectors, so a further call continues every walk.
 *
 * The vectors come from the caller: every vector a flow uses must be there
 * with its data and generators, and every element offset must lie inside
 * the vector's storage. A flow that finds otherwise stops with a message and
 * ecAPIFunctionFailed; the steps before it stay done. An unknown flow code
 * does nothing.
 */
#include <stdint.h>
#include <stdio.h>

namespace tavearlier
{
namespace
{

/* Outputs and inputs of each flow, by flow code. */
const struct
{
	int nOutputs;
	int nInputs;
} FlowTable[ecQuelixEngineLastFunctionType] = {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}};

typedef ATTRclassQuelixEngineDataElementType structElement;

/* A vector the flow can walk through the given generator. */
bool FlowVectorReady(pntr_classVector ptrVector, bool bOutput)
{
	if (ptrVector == NULL || ptrVector->ptrData == NULL)
		return false;
	return (bOutput ? ptrVector->ptrUploadAddressGenerator : ptrVector->ptrDownloadAddressGenerator) != NULL;
}

/* The element at the next position of one walk of the vector, or null when
 * that position lies outside the vector's storage. */
structElement *NextElement(pntr_classVector ptrVector, bool bOutput)
{
	pntr_classAddressGenerator ptrGenerator =
		bOutput ? ptrVector->ptrUploadAddressGenerator : ptrVector->ptrDownloadAddressGenerator;
	ptrGenerator->SequenceAddress();
	ptrGenerator->CalculateOffset();
	uint64_t qwEnd = (static_cast<uint64_t>(ptrGenerator->dwOffset) + 1) * sizeof(structElement);
	if (qwEnd > ptrVector->StorageCapacity())
		return NULL;
	return static_cast<structElement *>(ptrVector->ptrData) + ptrGenerator->dwOffset;
}

/* (V0 + V1) + V2, over the flow's inputs. */
structElement InputSum(structElement *ptrInputs[3], int nInputs)
{
	structElement theSum = *ptrInputs[0];
	for (int i = 1; i < nInputs; ++i)
		theSum = theSum + *ptrInputs[i];
	return theSum;
}

} // namespace

enAPIReturnCodes classQuelixEngine::UserDefinedBehavioralSimulation(pntr_structQuelixEngineBehavioralPorts)
{
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classQuelixEngine::UserDefinedFunctionalSimulation(
	pntr_structQuelixEngineFunctionalPorts ptrFunctionalPorts)
{
	if (ptrFunctionalPorts == NULL)
	{
		printf("ERROR :: classQuelixEngine: no functional ports.\n");
		return ecAPIFunctionFailed;
	}
	/* Compared as an unsigned number: any other code does nothing. */
	apiDWORD dwFlow = static_cast<apiDWORD>(ptrFunctionalPorts->theControlPort.ecFlowCode);
	if (dwFlow >= ecQuelixEngineLastFunctionType)
		return ecAPIFunctionSuccessful;

	const int nOutputs = FlowTable[dwFlow].nOutputs;
	const int nInputs = FlowTable[dwFlow].nInputs;
	pntr_classVector ptrOutputs[2] = {ptrFunctionalPorts->ptrVr0, ptrFunctionalPorts->ptrVr1};
	pntr_classVector ptrInputs[3] = {ptrFunctionalPorts->ptrV0, ptrFunctionalPorts->ptrV1, ptrFunctionalPorts->ptrV2};
	static const char *const szOutputNames[2] = {"Vr0", "Vr1"};
	static const char *const szInputNames[3] = {"V0", "V1", "V2"};
	for (int k = 0; k < nOutputs; ++k)
		if (!FlowVectorReady(ptrOutputs[k], true))
		{
			printf("ERROR :: classQuelixEngine: flow %lu needs output vector %s.\n", (unsigned long)dwFlow,
				   szOutputNames[k]);
			return ecAPIFunctionFailed;
		}
	for (int k = 0; k < nInputs; ++k)
		if (!FlowVectorReady(ptrInputs[k], false))
		{
			printf("ERROR :: classQuelixEngine: flow %lu needs input vector %s.\n", (unsigned long)dwFlow,
				   szInputNames[k]);
			return ecAPIFunctionFailed;
		}

	for (apiDWORD i = 0; i < ptrFunctionalPorts->theControlPort.dwAlgorithmVectorLength; i++)
	{
		structElement *ptrOutputElements[2] = {NULL, NULL};
		structElement *ptrInputElements[3] = {NULL, NULL, NULL};
		bool bInside = true;
		for (int k = 0; k < nOutputs; ++k)
			bInside = (ptrOutputElements[k] = NextElement(ptrOutputs[k], true)) != NULL && bInside;
		for (int k = 0; k < nInputs; ++k)
			bInside = (ptrInputElements[k] = NextElement(ptrInputs[k], false)) != NULL && bInside;
		if (!bInside)
		{
			printf("ERROR :: classQuelixEngine: flow %lu step %lu addresses an element outside its vector.\n",
				   (unsigned long)dwFlow, (unsigned long)i);
			return ecAPIFunctionFailed;
		}
		*ptrOutputElements[0] = InputSum(ptrInputElements, nInputs);
		if (nOutputs == 2)
			*ptrOutputElements[1] = InputSum(ptrInputElements, nInputs);
	}
	return ecAPIFunctionSuccessful;
}

} // namespace tavearlier
