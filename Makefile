# The two commands of a fresh machine: `make run` builds and starts lbcv,
# `make check` builds and runs every test.
.PHONY: run build check bench

build:
	scripts/install-deps.sh
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	ninja -C build lbcv lbcv-records

run: build
	./build/lbcv $(ARGS)

check:
	scripts/check.sh
