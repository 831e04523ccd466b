# The two commands of the README, and a few more for developers; `make` alone
# (or `make help`) lists them.
JOBS ?= $(shell nproc)
PRESET ?= default
PORT ?= 8080

.DEFAULT_GOAL := help
.PHONY: help deps build compile play test native-test asan bench format clean artwork sounds \
        web serve web-test fuzz crash-soak soak

help:
	@echo 'The two commands (each installs the Debian packages it needs, then builds):'
	@echo '  make play         play the game (headless when no window can open)'
	@echo '  make test         build everything and run every test, native and in the browsers'
	@echo 'More:'
	@echo '  make native-test  only the native tests (ctest)'
	@echo '  make web-test     only the browser tests, on the site built first'
	@echo '  make web          build the browser game into build/web/site/'
	@echo '  make serve        serve that site on http://127.0.0.1:$(PORT)/ (PORT=N for another port)'
	@echo '  make asan         the native tests under AddressSanitizer + UndefinedBehaviorSanitizer'
	@echo '  make bench        the benchmarks of bench/, the desktop ones under a private Xvfb'
	@echo '  make fuzz         each fuzz target for FUZZ_SECONDS ($(FUZZ_SECONDS)) with libFuzzer'
	@echo '  make crash-soak   the best-score writer killed KILLS ($(KILLS)) times at random moments'
	@echo '  make soak         SOAK_GAMES ($(SOAK_GAMES)) bot games under the sanitizers'
	@echo '  make build        install everything and build every native target'
	@echo '  make deps         install every Debian package the project uses'
	@echo '  make sounds       rebuild the sounds in artwork/sounds/'
	@echo '  make artwork      rebuild artwork/kuis.json from artwork/source/'
	@echo '  make format       clang-format every source'
	@echo '  make clean        remove build/'
	@echo 'Each script in scripts/ and each tool answers --help.'

deps:
	@scripts/install-deps.sh test

# make play configures a new build without the tests and benchmarks, whose
# libraries it does not install, and leaves this mark; the full build turns
# them back on. A build configured before is used as it is.
PLAY_ONLY_MARK = build/$(PRESET)/.configured-for-play

play:
	@scripts/install-deps.sh play
	@if [ ! -f build/$(PRESET)/CMakeCache.txt ]; then \
	  cmake --preset $(PRESET) -G Ninja -DKUIS_BUILD_TESTS=OFF -DKUIS_BUILD_BENCH=OFF >/dev/null && \
	  touch $(PLAY_ONLY_MARK); \
	fi
	cmake --build --preset $(PRESET) -j $(JOBS) --target kuis kuis-sim
	@scripts/play.sh build/$(PRESET)

build: deps
	@$(MAKE) --no-print-directory compile

# Configures and builds every native target, installing nothing.
compile:
	cmake --preset $(PRESET) -G Ninja \
	  $(if $(wildcard $(PLAY_ONLY_MARK)),-DKUIS_BUILD_TESTS=ON -DKUIS_BUILD_BENCH=ON) >/dev/null
	@rm -f $(PLAY_ONLY_MARK)
	cmake --build --preset $(PRESET) -j $(JOBS)

# make test prints each step as a line, each runner's progress on a line,
# every failure in full and a closing count (scripts/test-summary.sh). Each
# half runs even when the other fails, and any failure fails the whole.
NATIVE_TESTS = scripts/test-summary.sh quiet "native build" $(MAKE) --no-print-directory compile && \
  scripts/test-summary.sh ctest ctest ctest --preset $(PRESET) -j $(JOBS)
BROWSER_TESTS = scripts/test-summary.sh quiet "browser build" scripts/build-web.sh && \
  { [ -d node_modules/playwright-core ] || \
    scripts/test-summary.sh quiet "npm packages" npm ci --no-audit --no-fund; } && \
  scripts/test-summary.sh tap browser $(MAKE) -s --no-print-directory web-test KUIS_SITE_BUILT=1

test: deps
	@status=0; \
	$(NATIVE_TESTS) || status=1; \
	$(BROWSER_TESTS) || status=1; \
	exit $$status

native-test: deps
	@$(NATIVE_TESTS)

# The browser game: the site in build/web/site/, kuis-sim for Node in build/web/.
web: deps
	@scripts/build-web.sh

# Serves the built site on http://127.0.0.1:$(PORT)/.
serve: web
	@node tools/web/serve.js --root build/web/site --port $(PORT)

# The browser tests and ESLint, in Debian's Chromium, Firefox ESR and WebKitGTK,
# one file at a time on any Node from 18 on; npm ci when the lock file is newer.
# make test has built the site already and says KUIS_SITE_BUILT=1.
web-test: $(if $(KUIS_SITE_BUILT),,web)
	@[ node_modules/.package-lock.json -nt package-lock.json ] || npm ci --no-audit --no-fund
	node tests/web/run_all.js

# The native suite under the sanitizers (the browser tests run in `make test`).
asan: deps
	@scripts/test-summary.sh quiet "native build (asan)" $(MAKE) --no-print-directory compile PRESET=asan
	@scripts/test-summary.sh ctest ctest ctest --preset asan -j $(JOBS)

# The desktop benchmarks run under a private virtual display of their own
# (scripts/bench-desktop.sh), so they need no display of yours.
bench: build
	@scripts/bench.sh build/$(PRESET)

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
