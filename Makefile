# make run: build everything (with our own data) and start the show.
# make test: build and run every test, in a normal and a sanitizer build, then the fuzzers, then
# the browser build's tests and the Windows build's (under Wine); no test gets a second try.
# make web: the static site in build-web/site (page, script, wasm, our data); make web-run serves it.
# make windows: build-windows/velk-<version>-windows-x64.zip, cross-built; make windows-test runs
# the Windows build's tests under Wine.
# make arm64: build-arm64/package/velk_<version>_arm64.deb, cross-built for arm64 Debian systems
# (a Raspberry Pi); make arm64-test runs that build's tests under qemu.
# make clang: build-clang, with clang and libc++; make clang-test runs its tests.
JOBS ?= $(shell nproc)
WEB_PORT ?= 8070
FUZZ_SECONDS ?= 60
# More options for the browser build's cmake: make test gives -DVELK_WERROR=ON, as to its other
# builds, so that every build stays free of warnings.
WEB_CMAKE_OPTIONS ?=

.PHONY: run test build deps reference clean web web-deps web-run web-test windows windows-test arm64 arm64-test clang clang-test

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j $(JOBS)

run: build
	cd build/data && ../velk

test: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELK_WERROR=ON
	cmake --build build -j $(JOBS)
	cd build && ctest --output-on-failure -j $(JOBS)
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELK_SANITIZE=ON -DVELK_BENCH=OFF -DVELK_WERROR=ON
	cmake --build build-asan -j $(JOBS)
	# Leaks inside system libraries (D-Bus, X) that SDL loads are not ours to free.
	cd build-asan && LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp ctest --output-on-failure -j $(JOBS)
	scripts/run-fuzzers $(FUZZ_SECONDS)
	$(MAKE) web-test WEB_CMAKE_OPTIONS=-DVELK_WERROR=ON
	$(MAKE) windows-test
	$(MAKE) arm64-test
	$(MAKE) clang-test

web-deps: deps
	@JOBS=$(JOBS) scripts/install-web-deps

# The native build's data and the programs the other builds are held to.
reference: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j $(JOBS) --target velk_show_data velk-render velk-table-digests

# Our data and the native velk-render (which the web build's is compared with) come from the
# native build.
web: web-deps reference
	scripts/with-emscripten emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release $(WEB_CMAKE_OPTIONS)
	scripts/with-emscripten cmake --build build-web -j $(JOBS)

web-run: web
	node web/serve.mjs build-web/site $(WEB_PORT)

web-test: web
	node --test tests/web/render.test.mjs
	node --test tests/web/page.test.mjs
	node --test tests/web/phone.test.mjs
	node --test tests/web/access.test.mjs
	node --test tests/web/network.test.mjs

# The libraries for Windows are built once per machine, into a cache outside the build (the
# script prints where); the native build is what the Windows programs are held to.
windows: reference
	cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELK_BENCH=OFF \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/windows-x64.cmake \
	  -DVELK_WINDOWS_DEPS="$$(JOBS=$(JOBS) scripts/install-windows-deps | tail -n 1)"
	cmake --build build-windows -j $(JOBS)

windows-test: windows
	cd build-windows && ctest --output-on-failure -j $(JOBS)

# The native build is what the arm64 programs are held to; the arm64 libraries sit beside this
# machine's (multiarch), and qemu runs the programs the build and its tests start.
arm64: reference
	@scripts/install-arm64-deps
	cmake -S . -B build-arm64 -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELK_BENCH=OFF -DVELK_WERROR=ON \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/arm64-linux.cmake
	cmake --build build-arm64 -j $(JOBS)
	cd build-arm64 && cpack

arm64-test: arm64
	cd build-arm64 && ctest --output-on-failure -j $(JOBS)

# Debian's benchmark library is built with libstdc++, so this build has no benchmarks.
clang: reference
	@scripts/install-clang-deps
	cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELK_BENCH=OFF -DVELK_WERROR=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVELK_LIBCXX=ON
	cmake --build build-clang -j $(JOBS)

# Every test but the whole show watched in a window (three of its four minutes): its parts with
# libc++ (the window, the sound kit's clock and threads) are in the shorter window tests.
clang-test: clang
	cd build-clang && ctest --output-on-failure -j $(JOBS) -E '^velk_show_in_a_window$$'

clean:
	rm -rf build build-asan build-fuzz build-web build-windows build-arm64 build-clang
