# The two commands of the README: `make run` starts the lesson, `make test` runs every test.
# Each first installs what is missing, then configures and builds into build/.

BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test web clean

all: build

deps:
	@./scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/projectile-lesson

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The lesson as one web page: build-web/projectile-lesson.html (see platform/web/).
WEB_BUILD ?= build-web
web: configure
	@./platform/web/build.sh $(BUILD) $(WEB_BUILD)

clean:
	rm -rf $(BUILD)
