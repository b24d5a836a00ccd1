# The two commands of a fresh machine: `make run` builds and starts lbcv,
# `make check` builds and runs every test (`make cross` runs its cross builds alone).
# `make mutate` plants faults one at a time and checks that the tests catch each.
.PHONY: run build check cross bench mutate

build:
	scripts/install-deps.sh
	cmake --preset release >/dev/null
	cmake --build --preset release

run: build
	./build-release/lbcv $(ARGS)

check:
	scripts/check.sh

cross:
	scripts/cross-check.sh

bench:
	bench/run_benchmark.sh

mutate:
	scripts/mutate.sh
