/* Test object module: exports a revision and a value other modules use. */
int vxsimModuleRevision(void) { return 1; }
int vxsimModuleAValue(void) { return 41; }
