/*
 * moduleLib.h - loaded object modules of the VxWorks stand-in.
 *
 * A MODULE_ID names one module loaded by loadModule (loadLib.h). Modules stay
 * loaded for the life of the process, as the target code never unloads them.
 */
#ifndef PLATFORM_VXWORKS_MODULELIB_H
#define PLATFORM_VXWORKS_MODULELIB_H

#include <vxWorks.h>

struct vxsimModule;
typedef struct vxsimModule *MODULE_ID;

#endif
