# Thin wrappers around the CMake presets; the README's commands.
.PHONY: bootstrap build test asan-test tsan-test wine-test fuzz-smoke demo package tidy format clean

bootstrap:
	scripts/bootstrap

build: bootstrap
	cmake --preset dev
	cmake --build --preset dev

test: build
	ctest --preset dev

asan-test: bootstrap
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan

# Only the thread tests (label "tsan"): a thread-sanitizer build of everything would cost
# CI more than it finds.
tsan-test: bootstrap
	cmake --preset tsan
	cmake --build --preset tsan
	ctest --preset tsan

wine-test: bootstrap
	scripts/wine-tests build/mingw

fuzz-smoke: bootstrap
	cmake --preset fuzz
	cmake --build --preset fuzz
	scripts/fuzz-smoke build/fuzz

# A whole update on this machine, from a build of the demo preset (its mirrors and publisher
# key are the demo's; the other builds keep the real defaults): a demo game in a Wine prefix
# under build/demo/demo-run, its installer served on 127.0.0.1, installed and integrated.
demo: bootstrap
	cmake --preset demo
	cmake --build --preset demo
	scripts/demo build/demo

# The Debian package of an optimised build: build/release/corvane_*.deb.
package: bootstrap
	cmake --preset release -DCORVANE_BUILD_TESTS=OFF
	cmake --build --preset release
	cd build/release && cpack -G DEB

tidy: build
	scripts/tidy build/dev

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
