/* Object module the reconfigurable device's tests load: one symbol that
 * becomes global once the module is loaded. */
int tavDeviceTestModuleAnswer(void) { return 42; }
