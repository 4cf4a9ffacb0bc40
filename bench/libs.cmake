# Libraries each benchmark links: set(BENCH_LIBS_<file name without .cpp> <targets...>)
set(BENCH_LIBS_classsignalbuffer_bench tavcommon)
set(BENCH_LIBS_jtag_playback_bench tavserver board vxworks)
set(BENCH_LIBS_octaport_upload_bench tavserver board vxworks)
