# The README's commands. Each installs what is missing first: what building and running needs,
# and on top the lists of scripts/install-deps its purposes name (PURPOSES, each target adding
# its own, so that one run of deps serves the whole command).
PRESET ?= release
BUILD := build/$(PRESET)
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 3600
PURPOSES :=
# NUMORA_BACKEND=gtk4 or gtk3 builds that backend instead of the chosen one (install-deps reads
# it too); the other-backend tree then holds the other one.
backend := $(if $(NUMORA_BACKEND),-DNUMORA_BACKEND=$(NUMORA_BACKEND))
other_backend := $(if $(NUMORA_BACKEND),-DNUMORA_BACKEND=$(if $(filter gtk4,$(NUMORA_BACKEND)),gtk3,gtk4))

.PHONY: deps build build-asan build-other-backend build-bench run package lint test test-other-backend test-on-debian test-orca test-orca-here bench bench-startup bench-on-debian fuzz-long clean

deps:
	./scripts/install-deps $(PURPOSES)

build: deps
	cmake --preset $(PRESET) $(backend)
	cmake --build --preset $(PRESET) --parallel $(JOBS)

build-asan: PURPOSES += test fuzz
build-asan: deps
	cmake --preset asan $(backend)
	cmake --build --preset asan --parallel $(JOBS)

# The window shell backend this system would not choose (GTK 4 where GTK 3 is chosen, and the
# other way round), built and tried in the real window so that neither rots.
build-other-backend: PURPOSES += test other-backend
build-other-backend: deps
	cmake --preset other-backend $(other_backend)
	cmake --build --preset other-backend --parallel $(JOBS)

run: build
	./$(BUILD)/shell/numora

# The Debian package of the build tree: build/release/numora_VERSION_ARCH.deb.
package: PURPOSES += package
package: build
	cmake --build --preset $(PRESET) --target package

# Every C++ file as .clang-format lays it out; the tests' shell scripts, the install script and
# the other shell tools as shellcheck wants them; the script the shell injects into the page, and
# its test, as ESLint's recommended rules want them (eslint.config.mjs; the page's own are not).
lint: PURPOSES += lint
lint: deps
	find . \( -path ./build -o -path ./node_modules -o -path ./.git \) -prune -o \
	  \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run --Werror
	shellcheck -x shell/tests/e2e/*.sh packaging/tests/*.sh scripts/install-deps scripts/test-on-debian \
	  tools/screenshot.sh .ci/run
	npx eslint shell/resources tests/shell

# The checks above, unit tests and the real program, the same unit tests and bounded fuzzing
# under ASan and UBSan, then the page in jsdom and headless Chromium.
test: PURPOSES += lint package test fuzz
test: lint build build-asan
	ctest --preset $(PRESET) --parallel 4
	ctest --preset asan --parallel 4
	node --test --test-concurrency=4 $$(find tests -name '*.test.mjs' | sort)

test-other-backend: build-other-backend
	ctest --preset other-backend --parallel 4

# The same two test commands on another Debian release (RELEASE, a code name), in a fresh root of
# it made from the host's mirror; the root and its downloads are kept for the next run. By
# default the supported release this machine does not run: Debian 13 on 12, Debian 12 on 13.
RELEASE ?= $(if $(filter trixie,$(shell . /etc/os-release && echo $$VERSION_CODENAME)),bookworm,trixie)
# In a Debian 13 root, Orca 48 reads the real window too (test-orca-here, below). Debian 12's
# Orca 43 presents nothing of any window in the test's X session, so it is not asked there.
in_root := $(if $(filter trixie,$(RELEASE)),'make test && make test-other-backend && make test-orca-here')
test-on-debian: PURPOSES += on-debian
test-on-debian: deps
	./scripts/test-on-debian $(RELEASE) $(in_root)

# What Orca 48, Debian 13's screen reader, speaks in the real window (shell/tests/e2e/orca_test.sh),
# in a Debian 13 root made as test-on-debian makes it (REUSE_ROOT=1 keeps the last one).
# test-orca-here is what runs in there: the same test on this machine.
test-orca: PURPOSES += on-debian
test-orca: deps
	./scripts/test-on-debian trixie make test-orca-here

test-orca-here: PURPOSES += test orca
test-orca-here: build
	shell/tests/e2e/orca_test.sh $(BUILD)/shell/numora

# The benchmarks are built in a tree of their own (build/bench, the release build with them), so
# that the calculator's own build needs and builds none of what they link.
build-bench: PURPOSES += test other-backend bench
build-bench: deps
	cmake --preset bench $(backend)
	cmake --build --preset bench --parallel $(JOBS)

bench: PURPOSES += test other-backend bench
bench: build-bench build-other-backend
	./bench/run-all build/bench build/other-backend

# The start-up figures alone: here, and in a root of another Debian release (RELEASE, as for
# test-on-debian; REUSE_ROOT=1 keeps the last one).
bench-startup: PURPOSES += test other-backend bench
bench-startup: build-bench build-other-backend
	ONLY=startup ./bench/run-all build/bench build/other-backend
bench-on-debian: PURPOSES += on-debian
bench-on-debian: deps
	./scripts/test-on-debian $(RELEASE) make bench-startup $(if $(ROUNDS),ROUNDS=$(ROUNDS))

# A long fuzzing campaign: every fuzzer, JOBS processes each, FUZZ_SECONDS long, from the one
# seed corpus. What it finds stays under build/: the corpus, and each input that fails as
# build/fuzz-artifacts/FUZZER-crash-... (libFuzzer would write it into the working directory).
fuzz-long: PURPOSES += fuzz
fuzz-long: deps
	cmake --preset fuzz $(backend)
	cmake --build --preset fuzz --parallel $(JOBS)
	for f in scheme_request url_path; do \
	  mkdir -p build/fuzz-corpus/$$f build/fuzz-artifacts && \
	  build/fuzz/shell/fuzz/$${f}_fuzzer -fork=$(JOBS) -max_total_time=$(FUZZ_SECONDS) \
	    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=build/fuzz-artifacts/$$f- \
	    build/fuzz-corpus/$$f shell/fuzz/seeds || exit 1; \
	done

clean:
	rm -rf build
