# The two commands of the README, and a few more for developers.
#   make play   - install what is missing, build, and play
#   make test   - install what is missing, build, and run every test
JOBS ?= $(shell nproc)
PRESET ?= default

.PHONY: deps build play test asan bench format clean artwork sounds web serve web-test \
        fuzz crash-soak soak

deps:
	@scripts/install-deps.sh

build: deps
	cmake --preset $(PRESET) -G Ninja >/dev/null
	cmake --build --preset $(PRESET) -j $(JOBS)

play: build
	@scripts/play.sh build/$(PRESET)

test: build web
	ctest --preset $(PRESET) -j $(JOBS)
	$(MAKE) web-test

# The browser game: the site in build/web/site/, kuis-sim for Node in build/web/.
web: deps
	@scripts/build-web.sh

# Serves the built site on http://127.0.0.1:8080/.
serve: web
	node tools/web/serve.js --root build/web/site --port 8080

# The browser tests and ESLint, in Debian's Chromium, Firefox ESR and WebKitGTK,
# one file at a time on any Node from 18 on; npm ci when the lock file is newer.
web-test: web
	@[ node_modules/.package-lock.json -nt package-lock.json ] || npm ci --no-audit --no-fund
	node tests/web/run_all.js

# The native suite under the sanitizers (the browser tests run in `make test`).
asan:
	$(MAKE) build PRESET=asan
	ctest --preset asan -j $(JOBS)

# The desktop benchmarks run under a private virtual display of their own
# (scripts/bench-desktop.sh), so they need no display of yours.
bench: build
	@set -e; found=; \
	for b in build/$(PRESET)/bench/bench_*; do \
	  [ -x "$$b" ] || continue; found=1; \
	  case $$b in */bench_desktop_*) continue;; esac; \
	  echo "== $$b"; $$b; \
	done; \
	[ -n "$$found" ] || { echo "no benchmarks in build/$(PRESET) (KUIS_BUILD_BENCH is off)"; exit 0; }; \
	if [ -x build/$(PRESET)/bench/bench_desktop_start ]; then scripts/bench-desktop.sh build/$(PRESET); fi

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
	@ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  /usr/bin/time -f "soak: %e s, peak memory %M KiB" \
	  build/asan/tools/sim/kuis-sim --bot $(SOAK_GAMES) --invariants --bench \
	  >build/asan/soak-summary.txt; status=$$?; \
	  tail -1 build/asan/soak-summary.txt; exit $$status

sounds: deps
	python3 tools/sound/synth.py artwork/sounds

# Rebuilds artwork/kuis.json from artwork/source/ (and artwork/sounds/sounds.json).
artwork:
	python3 tools/artwork/build_movie.py

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
