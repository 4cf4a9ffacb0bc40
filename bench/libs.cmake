# Libraries each benchmark links: set(BENCH_LIBS_<file name without .cpp> <targets...>)
