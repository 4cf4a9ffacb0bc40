/* Test object module that resolves against module_a.c's global symbols. */
extern int vxsimModuleAValue(void);
int vxsimModuleUsesA(void) { return vxsimModuleAValue() + 1; }
