# Sourced by tools/test and tools/fuzz: the environment of the sanitizer
# builds and the one configuration the tests and the fuzz targets share.

export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
# No CCACHE_BASEDIR: it would turn the source paths relative, and with them
# __FILE__, which tests use to find the tree's data files from wherever they run.
# ccache caches the compiles that use the precompiled test header only with
# this slack (it cannot see which macros or time stamps the header holds).
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
export QT_QPA_PLATFORM=offscreen

# configure_build DIR [cmake -D options...]: clang, Ninja, warnings as errors.
# Build speed (cmake/VekBuildSpeed.cmake):
# - line tables (-g1) are all the debug information a sanitizer report needs
#   (file, line, inlined frames) and compile a fifth faster than full -g;
# - the libraries compile in unity batches, optimised (-O1) since every test
#   and fuzz run spends its time in them;
# - the test sources compile unoptimised (-O0): they are mostly assertions,
#   and clang's warnings do not depend on the optimiser; so do the benchmark
#   sources, which this build compiles but does not run (tools/bench does).
configure_build() {
  local dir=$1
  shift
  # A build folder configured by another compiler (an older tools/test built
  # with gcc) keeps it in its cache whatever CC says: start that one afresh.
  if [ -f "$dir/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$dir/CMakeCache.txt"; then
    echo "build folder $dir was configured with another compiler: starting it afresh"
    rm -rf "$dir"
  fi
  CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-O1" -DCMAKE_CXX_FLAGS_DEBUG="-g1" \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DVEK_WERROR=ON -DVEK_UNITY=ON -DVEK_TEST_CXX_FLAGS=-O0 -DVEK_BENCH_CXX_FLAGS=-O0 "$@" >/dev/null
}

# The build of tools/test and tools/fuzz: AddressSanitizer and
# UndefinedBehaviorSanitizer, libraries instrumented for the fuzzer, tests,
# benchmarks (compiled, not run) and fuzz targets.
main_build="$root/build/test"
configure_main_build() {
  configure_build "$main_build" -DVEK_SANITIZE=ON -DVEK_FUZZ=ON -DVEK_TESTS=ON -DVEK_BENCH=ON
}
