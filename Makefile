# make run: build everything (with our own data) and start the show.
# make test: build and run every test, in a normal and a sanitizer build, then the fuzzers, then
# the browser build's tests.
# make web: the static site in build-web/site (page, script, wasm, our data); make web-run serves it.
JOBS ?= $(shell nproc)
WEB_PORT ?= 8070
FUZZ_SECONDS ?= 60

.PHONY: run test build deps clean web web-deps web-run web-test

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j $(JOBS)

run: build
	cd build/data && ../velk

test: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j $(JOBS)
	cd build && ctest --output-on-failure -j $(JOBS)
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELK_SANITIZE=ON -DVELK_BENCH=OFF
	cmake --build build-asan -j $(JOBS)
	# Leaks inside system libraries (D-Bus, X) that SDL loads are not ours to free.
	cd build-asan && LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp ctest --output-on-failure -j $(JOBS)
	scripts/run-fuzzers $(FUZZ_SECONDS)
	$(MAKE) web-test

web-deps: deps
	@scripts/install-web-deps

# Our data and the native velk-render (which the web build's is compared with) come from the
# native build.
web: web-deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j $(JOBS) --target velk_show_data velk-render
	scripts/with-emscripten emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release
	scripts/with-emscripten cmake --build build-web -j $(JOBS)

web-run: web
	node web/serve.mjs build-web/site $(WEB_PORT)

web-test: web
	node --test tests/web/render.test.mjs
	node --test tests/web/page.test.mjs

clean:
	rm -rf build build-asan build-fuzz build-web
