/*
 * hostLib.h - host table of the VxWorks stand-in.
 *
 * hostGetByName gives the IPv4 address of a host name (or of dotted IPv4
 * text) in network byte order, as the kernel's host table does, or ERROR;
 * here the name is looked up through the host's resolver (/etc/hosts first).
 * gethostname is the host's own.
 */
#ifndef PLATFORM_VXWORKS_HOSTLIB_H
#define PLATFORM_VXWORKS_HOSTLIB_H

#include <vxWorks.h>

#include <unistd.h>

int hostGetByName(const char *name);

#endif
