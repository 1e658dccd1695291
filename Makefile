# make run: build and start Tambrix in this terminal. make test: build and run every test,
# once plainly and once under AddressSanitizer and UndefinedBehaviorSanitizer.
# make install / uninstall: into PREFIX (DESTDIR honoured); make deb: a Debian package in build/.
# make lint: clang-tidy over the programs' sources, as .clang-tidy says; part of make test.
PACKAGES := cmake g++ make ccache pkg-config libvterm-dev libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev tmux \
            groff-base dpkg-dev clang-tidy-14 libncurses-dev ncurses-term kitty-terminfo foot-terminfo
JOBS := $(shell nproc)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
PREFIX ?= /usr/local
# The build's own progress only: no "Entering directory" line for every target, no echoed commands.
MAKEFLAGS += --no-print-directory --silent

.PHONY: run test build build-asan lint deps fuzz bench clean install uninstall deb

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build build -j $(JOBS)

build-asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTAMBRIX_SANITIZE=ON -DTAMBRIX_BENCH=OFF >/dev/null
	cmake --build build-asan -j $(JOBS)

# The session's status is the shell's; make adds no "Error" line after a shell whose last command
# failed, since that would read as a failed build.
run: build
	-@./build/tambrix $(ARGS)

# clang-tidy runs as each source compiles in a build of its own, so a second run checks only
# what changed since.
lint: deps
	cmake -S . -B build-lint -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMBRIX_BENCH=OFF \
	  -DCMAKE_CXX_CLANG_TIDY="clang-tidy-14;--quiet" >/dev/null
	cmake --build build-lint -j $(JOBS) --target tambrix tambcfg tambrix_headless -- --keep-going

test: build build-asan lint
	cd build && ctest --output-on-failure -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in build/bench/*_bench; do [ -x "$$b" ] && $$b; done

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMBRIX_FUZZ=ON >/dev/null
	cmake --build build-fuzz -j $(JOBS) --target fuzzers
	@for f in build-fuzz/fuzz/*_fuzz; do name=$$(basename $$f); echo "== $$name"; \
	  mkdir -p build-fuzz/corpus/$$name; \
	  $$f build-fuzz/corpus/$$name $$(test -d fuzz/corpus/$$name && echo fuzz/corpus/$$name) \
	    -artifact_prefix=build-fuzz/$$name- -max_total_time=$${FUZZ_SECONDS:-20} -rss_limit_mb=1024 || exit 1; \
	done

# Every install adds what it put down to build/installed.txt; uninstall removes all of it.
install: build
	DESTDIR="$(DESTDIR)" TAMBRIX_INSTALL_RECORD="$(CURDIR)/build/installed.txt" \
	  cmake --install build --prefix "$(abspath $(patsubst ~%,$(HOME)%,$(PREFIX)))"

uninstall:
	cmake -DRECORD="$(CURDIR)/build/installed.txt" -P cmake/uninstall.cmake

deb: build
	cd build && cpack

clean:
	rm -rf build build-asan build-fuzz build-lint
