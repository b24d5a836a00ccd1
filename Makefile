# The two commands of a fresh machine: `make run` builds and starts lbcv,
# `make check` builds and runs every test.
.PHONY: run build check bench

build:
	scripts/install-deps.sh
	cmake --preset release >/dev/null
	cmake --build --preset release

run: build
	./build-release/lbcv $(ARGS)

check:
	scripts/check.sh

bench:
	bench/run_benchmark.sh
