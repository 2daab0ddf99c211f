# The two commands of the README: `make run` starts the lesson, `make test` runs every test.
# Each first installs what is missing, then configures and builds into build/:
# `make run` only what the lesson needs and only the lesson, `make test` everything.
# `make package` builds the Debian package build/projectile-lesson_VERSION_ARCH.deb,
# the web page in it; `make dist` gathers into dist/ what a school downloads.

BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

MAKEFLAGS += --no-print-directory

# Ninja where it is installed (install-deps puts it in), unless the build folder
# was already configured with another generator.
GENERATOR := $(if $(wildcard $(BUILD)/CMakeCache.txt),,$(if $(shell command -v ninja),-G Ninja))
# On a terminal Ninja shows one progress line; in a log it would print a line a
# file, so there it prints only what the compiler says.
QUIET := $(if $(shell [ -t 2 ] && echo tty),,$(if $(wildcard $(BUILD)/build.ninja),-- --quiet))

.PHONY: all deps-run deps-test deps-package deps-web deps-windows configure build build-lesson compile run test package web scorm dist windows windows-installer clean

all: build

deps-run:
	@./scripts/install-deps run
deps-test:
	@./scripts/install-deps test
deps-package:
	@./scripts/install-deps package
deps-web:
	@./scripts/install-deps run web
deps-windows:
	@./scripts/install-deps windows

configure:
	@cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build-lesson: deps-run
	@$(MAKE) configure
	@$(MAKE) BUILD_TARGET="--target projectile-lesson" compile

build: deps-test
	@$(MAKE) configure
	@$(MAKE) compile

# Separate so that QUIET sees the build.ninja that configure wrote.
compile:
	@cmake --build $(BUILD) -j $(JOBS) $(BUILD_TARGET) $(QUIET)

run: build-lesson
	@./$(BUILD)/projectile-lesson

test: build
	@cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

# The package holds the web page too, so it is built first.
package: deps-package
	@$(MAKE) web
	@$(MAKE) CMAKE_FLAGS="$(CMAKE_FLAGS) -DPL_WEB_PAGE=$(abspath $(WEB_BUILD))/projectile-lesson.html" configure
	@$(MAKE) compile
	@cd $(BUILD) && cpack -G DEB >/dev/null && ls $(abspath $(BUILD))/*.deb

# The lesson as one web page: build-web/projectile-lesson.html (see backends/web/).
WEB_BUILD ?= build-web
web: deps-web
	@$(MAKE) configure
	@./backends/web/build.sh $(BUILD) $(WEB_BUILD)

# The lesson for a school's learning system (SCORM 1.2): build-web/projectile-lesson-scorm.zip
# (the lesson as written) and build-web/projectile-lesson-scorm-variants.zip (a variant for each student).
scorm: deps-web
	@$(MAKE) configure
	@TARGETS=scorm ./backends/web/build.sh $(BUILD) $(WEB_BUILD)
	@ls -l $(WEB_BUILD)/projectile-lesson-scorm.zip $(WEB_BUILD)/projectile-lesson-scorm-variants.zip

# What a teacher or a school downloads: the package, the web page, the guide
# and the README's pictures, in dist/ (made afresh), listed when done. DIST
# must be new, empty or an earlier dist; the source must hold no changes not
# committed (ALLOW_DIRTY=1 ships them all the same). Both are checked first.
DIST ?= dist
dist:
	@./scripts/gather-dist --check $(BUILD) $(WEB_BUILD) $(DIST)
	@$(MAKE) package
	@./scripts/gather-dist $(BUILD) $(WEB_BUILD) $(DIST)

# The lesson and the replay tool for 64-bit Windows, cross-compiled with
# mingw-w64 against libraries built from Debian's source packages
# (scripts/windows-deps, kept in build-windows/deps): build-windows/*.exe.
# The build runs its own tools (font, icon) under wine, in a prefix of its own
# (WINEPREFIX, or build-windows/wine).
WINDOWS_BUILD ?= build-windows
WINEPREFIX ?= $(CURDIR)/$(WINDOWS_BUILD)/wine
WINDOWS_ENV = WINEPREFIX=$(WINEPREFIX) WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
windows: deps-windows
	@JOBS=$(JOBS) ./scripts/windows-deps $(WINDOWS_BUILD)/deps
	@cmake -S . -B $(WINDOWS_BUILD) $(if $(wildcard $(WINDOWS_BUILD)/CMakeCache.txt),,$(if $(shell command -v ninja),-G Ninja)) \
		-DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPL_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	@$(WINDOWS_ENV) cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target projectile-lesson projectile-replay $(WINDOWS_TARGETS)
	@ls -l $(WINDOWS_BUILD)/projectile-lesson.exe $(WINDOWS_BUILD)/projectile-replay.exe

# The installer, build-windows/projectile-lesson-VERSION-setup.exe (NSIS).
windows-installer:
	@$(MAKE) windows WINDOWS_TARGETS=windows-installer

clean:
	rm -rf $(BUILD) $(DIST)
