# Libraries each benchmark links: set(BENCH_LIBS_<file name without .cpp> <targets...>)
set(BENCH_LIBS_vector_walk_bench tavcommon)
set(BENCH_LIBS_classsignalbuffer_bench tavcommon)
set(BENCH_LIBS_crateforge_bench crateforge_executable)
