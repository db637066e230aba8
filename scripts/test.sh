#!/usr/bin/env bash
# Builds everything (installing missing packages first) and runs every test:
# the release build's tests, the clang build's replays and media, then the ASan+UBSan build's
# tests, then the fuzz targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
export SDL_AUDIODRIVER=dummy

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The clang pass: the game built by the other compiler (Release: other optimisations too) plays
# the same. Only what the checks need is built (vk_replay_check: the headless runner, the media
# tree and the attract demos): the media tree against the stored digests, the stored replays,
# and the attract demos the clang-built game recorded against the release build's, byte for byte.
CC=clang CXX=clang++ cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build-clang -j "$jobs" --target vk_replay_check
ctest --test-dir build-clang --output-on-failure -j "$jobs" -L 'replay|media'
for demo in build/media/cdimg/demo*.dat; do
  cmp "$demo" "build-clang/media/cdimg/$(basename "$demo")"
done

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVK_SANITIZE=ON
cmake --build build-asan -j "$jobs"
# Any sanitizer report fails its run. intercept_tls_get_addr=0 keeps the leak checker's tracer
# out of dynamic thread-local storage, where it can fault for reasons of memory layout alone
# (the programs carry the same defaults, tools/sanitizer_options.cpp).
export ASAN_OPTIONS=intercept_tls_get_addr=0:detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The whole-game runs (label wholegame) take too long under the sanitizers; the release pass
# runs them. The other plays of the program (label headless) run here as in the release pass,
# logic-only where they are about play.
ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE wholegame

if [ -d tests/fuzz ] && ls tests/fuzz/*.cpp >/dev/null 2>&1; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVK_FUZZ=ON
  cmake --build build-fuzz -j "$jobs" --target fuzz_all
  # Each fuzzer starts from its corpus folder, seeded with the inputs kept under
  # tests/fuzz/regress/<target>/ (once failures, now tests) and, for the sound banks, with the
  # banks mkmedia built. A failing input is left in build-fuzz/ as crash-*, and fails the run.
  for f in build-fuzz/fuzz/fuzz_*; do
    [ -x "$f" ] || continue
    name=$(basename "$f"); name=${name#fuzz_}
    corpus=build-fuzz/corpus/$name
    mkdir -p "$corpus"
    if [ -d "tests/fuzz/regress/$name" ]; then cp -f "tests/fuzz/regress/$name"/* "$corpus"/ 2>/dev/null || true; fi
    extra=()
    if [ "$name" = soundbank ]; then
      cp -f build/media/se.bin build/media/voice.bin "$corpus"/
      extra=(-close_fd_mask=2)  # its bank walker names every refused entry on stderr
    fi
    echo "fuzzing $name"
    (cd build-fuzz && "fuzz/fuzz_$name" "corpus/$name" "${extra[@]}" -max_total_time="${VK_FUZZ_SECONDS:-30}" \
      -rss_limit_mb=2048 -print_final_stats=0 2>&1 | tail -n 3)
  done
fi
