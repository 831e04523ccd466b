# The two commands of the README, and a few more for developers.
#   make play   - install what is missing, build, and play
#   make test   - install what is missing, build, and run every test
JOBS ?= $(shell nproc)
PRESET ?= default

.PHONY: deps build play test asan bench format clean artwork sounds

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
