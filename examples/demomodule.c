/* The object module that travels with one of the demo's configurations.
 * Built once per configuration under its own symbol name (TAVDEMO_SYMBOL),
 * so the demo can tell which module the device has loaded: once loaded, the
 * module's symbols are global in the running program. */
#ifndef TAVDEMO_SYMBOL
#error "TAVDEMO_SYMBOL names the module's greeting function"
#endif
#ifndef TAVDEMO_GREETING
#define TAVDEMO_GREETING "demo engine module"
#endif

const char *TAVDEMO_SYMBOL(void)
{
	return TAVDEMO_GREETING;
}
