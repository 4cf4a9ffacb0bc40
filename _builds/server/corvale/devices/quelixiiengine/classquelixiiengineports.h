#ifndef   classQuelixIIEnginePorts_Included
															/* 
i.        Notices.                                                         */ 
                                                                           /* 
          This file is written by classwright, the device class generator,    
          from the register list of its device. The class header, the class   
          source and the ports header are written anew on every run; device   
          models and vector algorithms belong in the user-simulation file.    
                                                                           */ 
                                                                           /* 
ii.       Serial Number.                                                   */ 
                                                                           /* 
          S/N-19981006074800                                               */ 
                                                                           /* 
iii.      Revision History.                                                */ 
                                                                           /* 
          REV-19981006074800                                               */ 
                                                                           /* 
iv.       Abstract.                                                           
                                                                           */ 
                                                                           /* 
v.        Pragmas.                                                         */ 
                                                                           /* 
vi.       Included Files.                                                  */ 
                                                                              
#include  <include/common/classapilibrary.h>
#include	<include/common/classvector.h>
															/* 
vii.      Local Data Definitions and Prototypes.                           */ 
                                                                              
#define   classQuelixIIEnginePorts_Included

                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 

typedef	struct
{
     apiDWORD        dwAlgorithmVectorLength;

}	structQuelixIIEngineFunctionControl;

typedef structQuelixIIEngineFunctionControl			*pntr_structQuelixIIEngineFunctionControl;


                                                                           /* 
============================================================================= 
============================================================================= 
============================================================================= 
============================================================================= 
                                                                           */ 

#ifdef __cplusplus
extern "C" {
#endif


#ifdef __cplusplus
}
#endif
#endif

