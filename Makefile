# The two set-up commands: `make play` and `make test`. Everything else is a convenience.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

.PHONY: play test deps release asan bench soak fuzz clean web web-deps web-test web-bench serve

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

test: web-deps release asan
	ctest --preset release -j $(JOBS)
	ctest --preset asan -j $(JOBS)
	@$(MAKE) --no-print-directory web-test

# The monkey soak on the sanitizer build: SOAK_MINUTES of new seeds (or the SOAK_SEEDS
# given), SOAK_FRAMES frames each, JOBS at once.
SOAK_MINUTES ?= 10
SOAK_FRAMES ?= 36000
SOAK_SEEDS ?=
soak: asan
	bash tools/soak/soak.sh --frames $(SOAK_FRAMES) --jobs $(JOBS) \
	  $(if $(SOAK_SEEDS),--seeds "$(SOAK_SEEDS)",--minutes $(SOAK_MINUTES))

# The libFuzzer programs (clang, installed here if missing), FUZZ_SECONDS each, JOBS at once.
FUZZ_SECONDS ?= 60
fuzz:
	@bash tools/install-deps.sh fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	bash tests/fuzz/run.sh --seconds $(FUZZ_SECONDS) --jobs $(JOBS)

# Every benchmark, then one table of their figures, baselines and ratios.
bench: release
	@rm -rf build/release/bench-results && mkdir -p build/release/bench-results
	@for b in build/release/bench/*/*_bench build/release/bench/*/*/*_bench; do \
	  [ -x "$$b" ] || continue; echo "== $$b"; \
	  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$$b" --benchmark_min_time=0.2 \
	    --benchmark_out=build/release/bench-results/$$(basename $$b).json --benchmark_out_format=json || true; done
	@build/release/bench/summary/bench_summary build/release/bench-results/*.json

clean:
	rm -rf build

# The browser build (README: Playing in a browser). The libraries are built from
# Debian's sources once, into build/web-deps; emscripten's optimiser needs NODE_PATH.
WEB_ENV = NODE_PATH=$${NODE_PATH:-/usr/share/nodejs}
web-deps:
	@bash tools/install-deps.sh web

web: web-deps
	@$(WEB_ENV) bash tools/web/build-deps.sh build/web-deps
	@$(WEB_ENV) emcmake cmake --preset web >/dev/null
	@$(WEB_ENV) cmake --build --preset web -j $(JOBS)

# The five-gun scene against the idle room in headless Chromium, and the page's download
# size and load time (tools/web/measure.mjs; figures on standard output).
web-bench: web
	@$(WEB_ENV) cmake --build --preset web -j $(JOBS) --target thumperoo_web_bench
	@node tools/web/measure.mjs

serve:
	@python3 tools/web/serve.py --dir build/web $(if $(PORT),--port $(PORT)) $(if $(HOST),--host $(HOST))

# Where emscripten is installed: the browser build, then the test that plays it in
# headless Chromium.
web-test:
	@if command -v emcc >/dev/null 2>&1; then \
	  $(MAKE) --no-print-directory web && node tests/web/browser_test.mjs; \
	else echo "web test skipped: emscripten is not installed (tools/install-deps.sh web)"; fi

