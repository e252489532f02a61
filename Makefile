# The two set-up commands: `make play` and `make test`. Everything else is a convenience.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

.PHONY: play test deps release asan bench clean

deps:
	@bash tools/install-deps.sh

release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)

play: release
	./build/release/app/thumperoo $(ARGS)

test: release asan
	ctest --preset release -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: release
	@for b in build/release/bench/*/*_bench build/release/bench/*/*/*_bench; do \
	  [ -x "$$b" ] && echo "== $$b" && "$$b" --benchmark_min_time=0.2 || true; done

clean:
	rm -rf build
