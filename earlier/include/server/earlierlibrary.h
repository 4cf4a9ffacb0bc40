/*
 * earlierlibrary.h
 *
 * Every header of the earlier server library opens with this one. The
 * earlier library redefines names of the current server library
 * (classDevice, classRegister, classTAVPlatform, the delivery module, the
 * payload records, the TAP actions) with other layouts and other virtual
 * tables, so a translation unit sees one library or the other, never both:
 *
 *  - its declarations live in namespace tavearlier, so nothing of it can
 *    meet the current library's symbols at link time;
 *  - its include root (earlier/) is searched before the shared one, so
 *    <include/server/...> names its own headers; the current library's
 *    headers that have no earlier counterpart are answered here by stubs
 *    that stop the compile;
 *  - a current server header already seen stops the compile here.
 *
 * The earlier headers include each other by their own directory, so they
 * hold together whatever the include path, and read this header again at
 * their end: the test below is outside the include guard and runs each time.
 *
 * TAVEARLIER_LIBRARY tells code which library it is built against.
 */
#if defined(CLASSTAVPLATFORM_H) || defined(CLASSREGISTER_H) || defined(CLASSDEVICE_H) ||              \
	defined(CLASSPCIDEVICE_H) || defined(CLASSTAVDEVICE_H) || defined(CLASSTAVPAYLOAD_H) ||            \
	defined(CLASSTAVBSTREAMDELIVERY_H)
#error "the earlier server library cannot be used together with the current server library's headers"
#endif

#ifndef EARLIER_EARLIERLIBRARY_H
#define EARLIER_EARLIERLIBRARY_H

#define TAVEARLIER_LIBRARY 1

#endif
