# Two entry points for newcomers: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run test clean

all: build

build:
	cmake -S . -B $(BUILD) -DQUARNEL_WERROR=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# Runs the program on a copy of the sample area, so the repository stays clean.
run: build
	rm -rf $(BUILD)/area && cp -r examples/area $(BUILD)/area
	cd $(BUILD)/area && ../quarnel
	@echo; echo "--- $(BUILD)/area/FILES.BBS"; cat $(BUILD)/area/FILES.BBS
	@echo "--- $(BUILD)/area/FILESBBS.ERR"; cat $(BUILD)/area/FILESBBS.ERR

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)
