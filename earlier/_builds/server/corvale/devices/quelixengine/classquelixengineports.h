#ifndef   classQuelixEnginePorts_Included
/*
i.        Notices.
          Written by the earlier device class generator for the engine of the
          earlier target module; the port records of its simulation hooks.
ii.       Serial Number.
          S/N-19980615090000
iii.      Revision History.
          REV-19980615090000
iv.       Abstract.
          The functional ports carry a flow code, a vector length and up to
          three input and two output vectors; the behavioural ports carry an
          empty control record.
v.        Pragmas.
vi.       Included Files.                                                  */
#include  <include/common/classapilibrary.h>
#include  <include/common/classvector.h>
/*
vii.      Local Data Definitions and Prototypes.                           */
#define   classQuelixEnginePorts_Included

namespace tavearlier
{

/* V0, V1, V2 are the inputs and Vr0, Vr1 the outputs of a flow. The fixed
 * underlying type keeps the field 32 bits wide and makes any value a caller
 * stores a valid one (codes from 6 up select no flow). */
typedef enum enQuelixEngineFlowCode : apiDWORD
{
	ecQuelixEngineV0Vr0Fc = 0,
	ecQuelixEngineV0V1Vr0Fc = 1,
	ecQuelixEngineV0V1V2Vr0Fc = 2,
	ecQuelixEngineV0Vr0Vr1Fc = 3,
	ecQuelixEngineV0V1Vr0Vr1Fc = 4,
	ecQuelixEngineV0V1V2Vr0Vr1Fc = 5,
	ecQuelixEngineLastFunctionType = 6
} enQuelixEngineFlowCode;

typedef struct structQuelixEngineFControlPort
{
	enQuelixEngineFlowCode ecFlowCode;
	apiDWORD dwAlgorithmVectorLength;
} structQuelixEngineFControlPort, *pntr_structQuelixEngineFControlPort;

/* Vectors that a flow does not use may be null. */
typedef struct structQuelixEngineFunctionalPorts
{
	structQuelixEngineFControlPort theControlPort;
	pntr_classVector ptrV0;
	pntr_classVector ptrV1;
	pntr_classVector ptrV2;
	pntr_classVector ptrVr0;
	pntr_classVector ptrVr1;
} structQuelixEngineFunctionalPorts, *pntr_structQuelixEngineFunctionalPorts;

typedef struct structQuelixEngineBControlPort
{
} structQuelixEngineBControlPort, *pntr_structQuelixEngineBControlPort;

typedef struct structQuelixEngineBehavioralPorts
{
	structQuelixEngineBControlPort theControlPort;
} structQuelixEngineBehavioralPorts, *pntr_structQuelixEngineBehavioralPorts;

static_assert(sizeof(enQuelixEngineFlowCode) == 4, "the flow code is 32 bits");

} // namespace tavearlier

#endif
