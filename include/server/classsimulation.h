/*
 * classsimulation.h - the simulation switch of the generated device classes.
 *
 * With ATTRclassSimulationENABLESIMULATION defined, a generated device class
 * gets its vector functions, its device-model callbacks and its ports header;
 * the vector functions work on elements of ATTRclassSimulationFUNCTIONALDATATYPE,
 * which vectors carry as ATTRclassSimulationVECTORELEMENTTYPE.
 *
 * A build that wants the device classes without simulation defines
 * ATTRclassSimulationDISABLESIMULATION before this header is read (on the
 * compiler's command line); everything else stays as it is.
 */
#ifndef CLASSSIMULATION_H
#define CLASSSIMULATION_H

#ifndef ATTRclassSimulationDISABLESIMULATION
#define ATTRclassSimulationENABLESIMULATION
#endif
#define ATTRclassSimulationFUNCTIONALDATATYPE double
#define ATTRclassSimulationVECTORELEMENTTYPE ecVectorElementTypeAPIDOUBLE

#endif
