# The two set-up commands: `make run` and `make test`.
BUILD := build
ASAN_BUILD := build-asan
FUZZ_BUILD := build-fuzz
FUZZ_SMOKE_SECONDS := 15
FUZZ_SECONDS := 600
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")
JOBS := $(shell nproc 2>/dev/null || echo 2)

PREFIX ?= /usr/local

.PHONY: install package all build run test unit-test asan-test fuzz-build fuzz-smoke fuzz lint format bench clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -G "$(GENERATOR)"

$(ASAN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(ASAN_BUILD) -G "$(GENERATOR)" -DSAGCALC_SANITIZE=ON -DSAGCALC_BENCH=OFF

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/sagcalc

unit-test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

asan-test: $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

$(FUZZ_BUILD)/CMakeCache.txt:
	cmake -S . -B $(FUZZ_BUILD) -G "$(GENERATOR)" -DCMAKE_CXX_COMPILER=clang++ -DSAGCALC_FUZZ=ON \
	  -DSAGCALC_TESTS=OFF -DSAGCALC_BENCH=OFF

fuzz-build: $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

# A short fixed run of every fuzz target, part of `make test`.
fuzz-smoke: fuzz-build
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SMOKE_SECONDS)

# As long as asked: make fuzz FUZZ_SECONDS=3600
fuzz: fuzz-build
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

SOURCES = $(shell git ls-files '*.cc' '*.h' 2>/dev/null)

# The code keeps to .clang-format and passes .clang-tidy.
lint: $(BUILD)/CMakeCache.txt
	clang-format --dry-run --Werror $(SOURCES)
	ls src/*/*.cc | xargs -P $(JOBS) -n 1 clang-tidy -p $(BUILD) --quiet

format:
	clang-format -i $(SOURCES)

test: lint unit-test asan-test fuzz-smoke

# Honours PREFIX and DESTDIR: make install PREFIX=/opt/sagcalc DESTDIR=/tmp/stage
install: build
	cmake --install $(BUILD) --prefix "$(PREFIX)"

# A Debian package in build/: make package && dpkg -i build/sagcalc_*.deb
package: build
	cd $(BUILD) && cpack -G DEB

bench: build
	./$(BUILD)/bench/sagcalc_bench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
