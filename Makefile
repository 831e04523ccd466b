# The two commands of the README, and a few more for developers.
#   make play   - install what is missing, build, and play
#   make test   - install what is missing, build, and run every test
JOBS ?= $(shell nproc)
PRESET ?= default

.PHONY: deps build play test asan bench format clean artwork sounds web serve web-test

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

# The browser tests, in Debian's Chromium (npm's playwright-core drives it).
web-test: web
	@[ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund
	node --test --test-concurrency=1 tests/web/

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

sounds: deps
	python3 tools/sound/synth.py artwork/sounds

# Rebuilds artwork/kuis.json from artwork/source/ (and artwork/sounds/sounds.json).
artwork:
	python3 tools/artwork/build_movie.py

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
