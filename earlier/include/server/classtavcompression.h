/*
 * classtavcompression.h (earlier library)
 *
 * Stands in the earlier include root for the current library's header of the
 * same name, which must not reach a translation unit of the earlier module.
 */
#error "the earlier module has no option modules"
