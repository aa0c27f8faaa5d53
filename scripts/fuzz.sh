#!/bin/sh
# Builds the configuration-file reader's fuzz target with clang and runs it.
#   FUZZ_SECONDS  how long to run (default 600)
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
cmake --build build-fuzz --target fuzz_configfile
mkdir -p fuzz-corpus
cp -n tests/fuzz/seeds/* fuzz-corpus/ 2>/dev/null || true
./build-fuzz/tests/fuzz/fuzz_configfile -max_total_time="${FUZZ_SECONDS:-600}" -max_len=65536 \
  -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 fuzz-corpus
