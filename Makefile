# Front door for the CMake build. `make test` builds and tests twice: a normal build
# and one with AddressSanitizer and UndefinedBehaviorSanitizer; then it builds the library
# a third time under ThreadSanitizer for the threaded test alone.
BUILD     ?= build
SAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
WASM_BUILD ?= build-wasm
WASM_TEST_BUILD ?= build-wasm-test
# Emscripten under a Node.js that Debian did not build: Debian's acorn for the optimiser, and
# an emulator without Node 20's fetch (the emitted loader would try it on a local .wasm).
WASM_ENV  := NODE_PATH=/usr/share/nodejs
WASM_NODE := node;--no-experimental-fetch
JOBS      ?= $(shell nproc)
PREFIX    ?= /usr/local
CMAKE_FLAGS ?=
# `make install PYTHON_PREFIX=/usr/local` also installs the Python package, for Debian's python3,
# into PYTHON_PREFIX/lib/python3.X/dist-packages.
PYTHON    ?= /usr/bin/python3
PYTHON_PREFIX ?=

.PHONY: all build build-asan build-tsan run test check check-asan check-tsan bench bench-blst install install-python fuzz clean

all: build

# What make hands to the configuration of each build folder. A folder is configured again
# whenever it differs from the last call's, so PREFIX and CMAKE_FLAGS take effect every time,
# not only at the first configure. (A -D flag left out later keeps its cached value: remove
# the folder, or give the flag its new value.)
SETTINGS     = PREFIX=$(PREFIX) CMAKE_FLAGS=$(CMAKE_FLAGS)
SAN_SETTINGS = CMAKE_FLAGS=$(CMAKE_FLAGS)

.PHONY: FORCE
$(BUILD)/make-settings: FORCE
	@mkdir -p $(BUILD)
	@echo '$(SETTINGS)' | cmp -s - $@ || echo '$(SETTINGS)' > $@

$(SAN_BUILD)/make-settings: FORCE
	@mkdir -p $(SAN_BUILD)
	@echo '$(SAN_SETTINGS)' | cmp -s - $@ || echo '$(SAN_SETTINGS)' > $@

# The normal build treats warnings as errors (CI runs it); a build folder configured before
# that is switched over on its next build.
$(BUILD)/build.ninja: $(BUILD)/make-settings
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) -DQUILLON_WERROR=ON $(CMAKE_FLAGS)
	@touch $@

$(SAN_BUILD)/build.ninja: $(SAN_BUILD)/make-settings
	cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLON_SANITIZE=ON -DQUILLON_BENCH=OFF $(CMAKE_FLAGS)
	@touch $@

$(TSAN_BUILD)/build.ninja:
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_TSAN=ON -DQUILLON_BENCH=OFF -DQUILLON_JAVA=OFF $(CMAKE_FLAGS)

$(WASM_BUILD)/build.ninja:
	$(WASM_ENV) emcmake cmake -S . -B $(WASM_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DQUILLON_TESTS=OFF "-DCMAKE_CROSSCOMPILING_EMULATOR=$(WASM_NODE)" $(CMAKE_FLAGS)

$(WASM_TEST_BUILD)/build.ninja:
	$(WASM_ENV) emcmake cmake -S . -B $(WASM_TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  "-DCMAKE_CROSSCOMPILING_EMULATOR=$(WASM_NODE)" $(CMAKE_FLAGS)

build: $(BUILD)/build.ninja
	@grep -q '^QUILLON_WERROR:BOOL=ON$$' $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DQUILLON_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS)

build-asan: $(SAN_BUILD)/build.ninja
	cmake --build $(SAN_BUILD) -j $(JOBS)

build-tsan: $(TSAN_BUILD)/build.ninja
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target c_api_threads

# The main job: a real contract from examples/ (Alice signs a message and checks the
# signature). The fixed seed makes the output the one shown in the README; errors only in the log.
RUN_SEED := rngseed=hex:00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000
run: build
	$(BUILD)/cli/quillon -c verbose=0,$(RUN_SEED) -k examples/alice_keys.json -a examples/message.json examples/sign.qs

check: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

check-asan: build-asan
	ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS)

# halt_on_error: a report fails the test, not just the log.
check-tsan: build-tsan
	TSAN_OPTIONS=halt_on_error=1 ctest --test-dir $(TSAN_BUILD) --output-on-failure -R '^c_api[.]threads$$'

test: check check-asan check-tsan

bench: build
	@for b in $(BUILD)/bench/*_bench; do [ -x "$$b" ] || continue; echo "== $$b"; "$$b"; done
	@echo "== whole process"; scripts/time-cli $(BUILD)/cli/quillon
	@echo "== peak memory"; bench/octet_appends_memory.sh $(BUILD)/cli/quillon; bench/examples_peak_memory.sh $(BUILD)/cli/quillon
	@echo "== step limit"; bench/maxsteps_overhead.sh $(BUILD)/cli/quillon
	@echo "== python"; QUILLON_LIBRARY=$(BUILD)/src/libquillon.so PYTHONPATH=python $(PYTHON) bench/python_throughput.py
	@echo "== blst"; node bench/blst/compare.mjs $(BUILD)/bench/blst_rows_bench

# The curve rows beside blst alone; BLST_ARGS picks rows and rounds, for example
# `make bench-blst BLST_ARGS="--rows verify,sign --rounds 10"`.
bench-blst: build
	node bench/blst/compare.mjs $(BLST_ARGS) $(BUILD)/bench/blst_rows_bench

fuzz:
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DQUILLON_FUZZ=ON -DQUILLON_SANITIZE=ON -DQUILLON_BENCH=OFF -DQUILLON_JAVA=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

# The library in wasm (needs scripts/setup-wasm): build-wasm/js/quillon_core.{mjs,wasm} for the
# npm package in js/, and the command build-wasm/cli/quillon.js for Node.
wasm: $(WASM_BUILD)/build.ninja
	$(WASM_ENV) cmake --build $(WASM_BUILD) -j $(JOBS)

# The test suite built for wasm and run under Node (no valgrind or death tests there), then
# the package's own tests, the browser test among them.
test-wasm: $(WASM_TEST_BUILD)/build.ninja
	$(WASM_ENV) cmake --build $(WASM_TEST_BUILD) -j $(JOBS)
	ctest --test-dir $(WASM_TEST_BUILD) --output-on-failure -j $(JOBS)
	QUILLON_JS_PACKAGE=$(CURDIR)/$(WASM_TEST_BUILD)/js/package node --test js/test/

# The wasm build in Node beside mcl-wasm and @noble/curves (installed by scripts/setup-wasm).
bench-wasm: wasm
	@ls -l $(WASM_BUILD)/js/quillon_core.wasm
	QUILLON_JS_PACKAGE=$(CURDIR)/$(WASM_BUILD)/js/package node bench/wasm/compare.mjs

# Release binaries are installed stripped of their debug information.
install: build
	cmake --install $(BUILD) --strip
	$(if $(PYTHON_PREFIX),$(MAKE) install-python)

install-python:
	@[ -n "$(PYTHON_PREFIX)" ] || { echo "install-python: set PYTHON_PREFIX" >&2; exit 2; }
	$(PYTHON) -m pip install -q --no-build-isolation --no-deps --no-index --upgrade \
	  --root-user-action=ignore --target "$$($(PYTHON) -c 'import sys; print("$(PYTHON_PREFIX)/lib/python%d.%d/dist-packages" % sys.version_info[:2])')" ./python
	rm -rf python/build python/quillon.egg-info

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD) $(WASM_BUILD) $(WASM_TEST_BUILD)
