/*
 * loadLib.h - object module loader of the VxWorks stand-in.
 *
 * On this machine an object module is an ELF shared object. loadModule reads
 * the whole file from the open descriptor `fd`, writes it to a private copy
 * and loads that copy with the dynamic loader, so a module file rewritten in
 * place under the same name loads anew instead of returning the earlier
 * module. With LOAD_GLOBAL_SYMBOLS in `symFlag` (LOAD_ALL_SYMBOLS includes
 * it) the module's symbols become global: modules loaded later resolve
 * against them. Returns the module, or NULL for a descriptor that cannot be
 * read, an empty file, or a file that is not a loadable module (unresolved
 * symbols included); errno tells why. A module is loaded from an open
 * descriptor, so this header brings the descriptor calls of ioLib.h (open,
 * close, O_RDONLY) with it.
 */
#ifndef PLATFORM_VXWORKS_LOADLIB_H
#define PLATFORM_VXWORKS_LOADLIB_H

#include <vxWorks.h>
#include <ioLib.h>
#include <moduleLib.h>

#define LOAD_NO_SYMBOLS 2
#define LOAD_LOCAL_SYMBOLS 4
#define LOAD_GLOBAL_SYMBOLS 8
#define LOAD_ALL_SYMBOLS (LOAD_LOCAL_SYMBOLS | LOAD_GLOBAL_SYMBOLS)

MODULE_ID loadModule(int fd, int symFlag);

#endif
