# Libraries each benchmark links, one line per benchmark: set(VEK_BENCH_DEPS_<name> lib...)
set(VEK_BENCH_DEPS_lzw PersistentStorage z)
set(VEK_BENCH_DEPS_text_catalogue Text)
set(VEK_BENCH_DEPS_tracked_mutex Common)
