# The two commands of the README, and a few more for developers.
#   make play   - install what is missing, build, and play
#   make test   - install what is missing, build, and run every test
JOBS ?= $(shell nproc)
PRESET ?= default

.PHONY: deps build play test asan bench format clean artwork sounds fuzz crash-soak soak

deps:
	@scripts/install-deps.sh

build: deps
	cmake --preset $(PRESET) -G Ninja >/dev/null
	cmake --build --preset $(PRESET) -j $(JOBS)

play: build
	@scripts/play.sh build/$(PRESET)

test: build
	ctest --preset $(PRESET) -j $(JOBS)

asan:
	$(MAKE) test PRESET=asan

bench: build
	@for b in build/$(PRESET)/bench/bench_*; do echo "== $$b"; $$b; done

# Fuzzes each target of tests/fuzz for FUZZ_SECONDS (clang, libFuzzer); FUZZ_PARALLEL=1
# runs them side by side. `tests/fuzz/run.sh build/fuzz merge` minimises the finds
# into the committed corpora.
FUZZ_SECONDS ?= 60
fuzz: deps
	cmake --preset fuzz -G Ninja >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	tests/fuzz/run.sh build/fuzz $(FUZZ_SECONDS)

# Kills a writer of the best-score file KILLS times at random moments and checks what
# each kill left.
KILLS ?= 1000
crash-soak: build
	build/$(PRESET)/tools/crash_soak/kuis-crash-soak --kills $(KILLS)

# Plays SOAK_GAMES bot games under AddressSanitizer + UndefinedBehaviorSanitizer with
# every invariant of the game checked; prints the time and the peak memory.
SOAK_GAMES ?= 100000
soak:
	$(MAKE) build PRESET=asan
	ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  /usr/bin/time -f "soak: %e s, peak memory %M KiB" \
	  build/asan/tools/sim/kuis-sim --bot $(SOAK_GAMES) --invariants --bench | tail -1

sounds: deps
	python3 tools/sound/synth.py artwork/sounds

# Rebuilds artwork/kuis.json from artwork/source/ (and artwork/sounds/sounds.json).
artwork:
	python3 tools/artwork/build_movie.py

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
