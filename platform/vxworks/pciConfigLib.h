/*
 * pciConfigLib.h - PCI configuration access of the VxWorks stand-in.
 *
 * The kernel's configuration library finds a PCI function by vendor and
 * device identifier and reads or writes its configuration header. Here the
 * configuration space is the simulated one of the board (pciconfigspace.h),
 * where tests and demos attach the functions they need. The calls return OK
 * or ERROR; an access must be aligned to its width inside the 256-byte
 * header. A read of a function that is not there gives all ones, as on a
 * real bus.
 */
#ifndef PLATFORM_VXWORKS_PCICONFIGLIB_H
#define PLATFORM_VXWORKS_PCICONFIGLIB_H

#include <vxWorks.h>

/* Offsets in the type-0 configuration header. */
#define PCI_CFG_VENDOR_ID 0x00
#define PCI_CFG_DEVICE_ID 0x02
#define PCI_CFG_COMMAND 0x04
#define PCI_CFG_STATUS 0x06
#define PCI_CFG_REVISION 0x08
#define PCI_CFG_PROGRAMMING_IF 0x09
#define PCI_CFG_SUBCLASS 0x0a
#define PCI_CFG_CLASS 0x0b
#define PCI_CFG_CACHE_LINE_SIZE 0x0c
#define PCI_CFG_LATENCY_TIMER 0x0d
#define PCI_CFG_HEADER_TYPE 0x0e
#define PCI_CFG_BIST 0x0f
#define PCI_CFG_BASE_ADDRESS_0 0x10
#define PCI_CFG_BASE_ADDRESS_1 0x14
#define PCI_CFG_BASE_ADDRESS_2 0x18
#define PCI_CFG_BASE_ADDRESS_3 0x1c
#define PCI_CFG_BASE_ADDRESS_4 0x20
#define PCI_CFG_BASE_ADDRESS_5 0x24
#define PCI_CFG_CIS 0x28
#define PCI_CFG_SUB_VENDER_ID 0x2c
#define PCI_CFG_SUB_SYSTEM_ID 0x2e
#define PCI_CFG_EXPANSION_ROM 0x30
#define PCI_CFG_DEV_INT_LINE 0x3c
#define PCI_CFG_DEV_INT_PIN 0x3d
#define PCI_CFG_MIN_GRANT 0x3e
#define PCI_CFG_MAX_LATENCY 0x3f

/* The index-th function (0 first) with these identifiers. */
STATUS pciFindDevice(int vendorId, int deviceId, int index, int *pBusNo, int *pDeviceNo, int *pFuncNo);

STATUS pciConfigInByte(int busNo, int deviceNo, int funcNo, int offset, UINT8 *pData);
STATUS pciConfigInWord(int busNo, int deviceNo, int funcNo, int offset, UINT16 *pData);
STATUS pciConfigInLong(int busNo, int deviceNo, int funcNo, int offset, UINT32 *pData);
STATUS pciConfigOutByte(int busNo, int deviceNo, int funcNo, int offset, UINT8 data);
STATUS pciConfigOutWord(int busNo, int deviceNo, int funcNo, int offset, UINT16 data);
STATUS pciConfigOutLong(int busNo, int deviceNo, int funcNo, int offset, UINT32 data);

#endif
