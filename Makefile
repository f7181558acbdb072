# The two commands of the README, and the benchmarks. Each installs what is missing first.
PRESET ?= release
BUILD := build/$(PRESET)

.PHONY: deps build run test test-native test-page clean

deps:
	./scripts/install-deps

build: deps
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) --parallel

run: build
	./$(BUILD)/shell/numora

test: build
	ctest --preset $(PRESET) --parallel 4
	node --test --test-concurrency=4 tests/

clean:
	rm -rf build
