# The README's commands. Each installs what is missing first.
PRESET ?= release
BUILD := build/$(PRESET)
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 3600

.PHONY: deps build build-asan build-other-backend build-bench run lint test test-other-backend bench fuzz-long clean

deps:
	./scripts/install-deps

build: deps
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) --parallel $(JOBS)

build-asan: deps
	cmake --preset asan
	cmake --build --preset asan --parallel $(JOBS)

# The window shell backend this system would not choose (GTK 4 where GTK 3 is chosen, and the
# other way round), built and tried in the real window so that neither rots.
build-other-backend: deps
	cmake --preset other-backend
	cmake --build --preset other-backend --parallel $(JOBS)

run: build
	./$(BUILD)/shell/numora

# Every C++ file as .clang-format lays it out; the window tests' shell scripts as shellcheck
# wants them.
lint: deps
	find . \( -path ./build -o -path ./node_modules -o -path ./.git \) -prune -o \
	  \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run --Werror
	shellcheck shell/tests/e2e/*.sh

# The checks above, unit tests and the real program, the same unit tests and bounded fuzzing
# under ASan and UBSan, then the page in jsdom and headless Chromium.
test: lint build build-asan
	ctest --preset $(PRESET) --parallel 4
	ctest --preset asan --parallel 4
	node --test --test-concurrency=4 tests/

test-other-backend: build-other-backend
	ctest --preset other-backend --parallel 4

# The benchmarks are built in a tree of their own (build/bench, the release build with them), so
# that the calculator's own build needs and builds none of what they link.
build-bench: deps
	cmake --preset bench
	cmake --build --preset bench --parallel $(JOBS)

bench: build-bench build-other-backend
	./bench/run-all build/bench build/other-backend

# A long fuzzing campaign: every fuzzer, JOBS processes each, FUZZ_SECONDS long, from the one
# seed corpus.
fuzz-long: deps
	cmake --preset fuzz
	cmake --build --preset fuzz --parallel $(JOBS)
	for f in scheme_request url_path; do \
	  mkdir -p build/fuzz-corpus/$$f && \
	  build/fuzz/shell/fuzz/$${f}_fuzzer -fork=$(JOBS) -max_total_time=$(FUZZ_SECONDS) \
	    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
	    build/fuzz-corpus/$$f shell/fuzz/seeds || exit 1; \
	done

clean:
	rm -rf build
