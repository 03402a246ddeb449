# Quick start on Debian 12:  make run   |   make test
BUILD   ?= build
TYPE    ?= RelWithDebInfo
JOBS    ?= $(shell nproc)
RUN_DIR ?= $(HOME)/Lanvoro
PREFIX  ?= /usr/local

# What each goal needs: the groups of scripts/debian-packages.txt to install, whether the tree builds
# the tests and benchmarks, and what it builds (empty: everything). Set per goal below.
DEPS    = build run package test
TESTS   = ON
TARGET  =

.PHONY: all deps configure build test run bench package install clean screenshot

all: build

deps:
	@scripts/install-deps $(DEPS)

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(TYPE) \
	    -DLANVORO_BUILD_TESTS=$(TESTS) -DLANVORO_BUILD_BENCH=$(TESTS) $(CONFIGURE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS) $(if $(TARGET),--target $(TARGET))

# The tests check the installed tree and the Debian package as `make package` makes them, so the tree
# is configured for the package's prefix.
test: CONFIGURE_FLAGS = -DCMAKE_INSTALL_PREFIX=/usr
test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Only what building and running the program needs, and only the program.
run: DEPS = build run
run: TESTS = OFF
run: TARGET = lanvoro
run: build
	@if [ "$$(id -u)" -eq 0 ] && [ -z "$$QTWEBENGINE_DISABLE_SANDBOX" ]; then \
	    echo "The embedded browser does not start as root with its sandbox on."; \
	    echo "Run 'make run' as a normal user, or accept running without the sandbox:"; \
	    echo "    QTWEBENGINE_DISABLE_SANDBOX=1 make run"; \
	    exit 1; \
	fi
	@mkdir -p "$(RUN_DIR)"
	@cd "$(RUN_DIR)" && "$(abspath $(BUILD))/app/lanvoro"

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# The program finds its installed help pages by the prefix it was configured with, so both of these
# configure the tree for the prefix they install into (make install PREFIX=... DESTDIR=...).
install: DEPS = build run
install: TESTS = OFF
install: CONFIGURE_FLAGS = -DCMAKE_INSTALL_PREFIX=$(PREFIX)
install: build
	@cmake --install $(BUILD)

package: DEPS = build run package
package: TESTS = OFF
package: CONFIGURE_FLAGS = -DCMAKE_INSTALL_PREFIX=/usr
package: build
	@cd $(BUILD) && cpack -G DEB && mv -f lanvoro_*.deb "$(CURDIR)/"
	@ls -1 lanvoro_*.deb

screenshot: TARGET = lanvoro
screenshot: build
	@scripts/screenshot "$(BUILD)/app/lanvoro" docs/screenshot.png docs/history.png

clean:
	@rm -rf $(BUILD)
