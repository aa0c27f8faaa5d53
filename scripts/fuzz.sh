#!/bin/sh
# Builds the fuzz targets with clang and runs each in turn:
#   configfile  the configuration-file reader
#   netdesc     the network description loader and the simulated network
#   FUZZ_TARGETS  which to run (default "configfile netdesc")
#   FUZZ_SECONDS  how long to run each (default 600)
set -e
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null 2>&1 || [ ! -e "$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a 2>/dev/null)" ]; then
  PKGS="clang libclang-rt-14-dev"
  if [ "$(id -u)" = "0" ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $PKGS
  else
    echo "Run:  sudo apt-get install -y $PKGS"; exit 1
  fi
fi
cmake -S . -B build-fuzz -G Ninja -DHX_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ > /dev/null
# Undefined behaviour ends the run like a crash.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
for target in ${FUZZ_TARGETS:-configfile netdesc}; do
  cmake --build build-fuzz --target "fuzz_$target"
  case "$target" in
    configfile)
      mkdir -p fuzz-corpus
      cp -n tests/fuzz/seeds/* fuzz-corpus/ 2>/dev/null || true
      ./build-fuzz/tests/fuzz/fuzz_configfile -max_total_time="${FUZZ_SECONDS:-600}" -max_len=65536 \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 fuzz-corpus ;;
    netdesc)
      mkdir -p fuzz-corpus-netdesc
      cp -n resources/demo-network.json tests/core/fixtures/sim-network.json tests/fuzz/seeds-netdesc/* \
        fuzz-corpus-netdesc/ 2>/dev/null || true
      ./build-fuzz/tests/fuzz/fuzz_netdesc -max_total_time="${FUZZ_SECONDS:-600}" -max_len=65536 \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -dict=tests/fuzz/netdesc.dict fuzz-corpus-netdesc ;;
    *) echo "Unknown fuzz target: $target"; exit 1 ;;
  esac
done
