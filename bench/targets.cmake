# Libraries each benchmark links, one line per benchmark: set(VEK_BENCH_DEPS_<name> lib...)
