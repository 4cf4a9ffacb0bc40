/* Test object module: a second revision of module_a.c under other symbols. */
int vxsimModuleRevision(void) { return 2; }
int vxsimModuleBValue(void) { return 42; }
