# Quick start on Debian 12:  make run   |   make test
BUILD   ?= build
TYPE    ?= RelWithDebInfo
JOBS    ?= $(shell nproc)
RUN_DIR ?= $(HOME)/Lanvoro

.PHONY: all deps configure build test run bench package install clean screenshot

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(TYPE) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

run: build
	@mkdir -p "$(RUN_DIR)"
	@cd "$(RUN_DIR)" && "$(CURDIR)/$(BUILD)/app/lanvoro"

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	@rm -rf $(BUILD)
