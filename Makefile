# Quorvel: the desktop shell, the web client and the stand-in service.
# Every target sets the machine up first (quick when nothing is missing).

.PHONY: run test bench chaos setup build lint format clean

run:
	@scripts/run

test:
	@scripts/test

bench:
	@scripts/bench

# Random multi-device sync schedules for CHAOS_SECONDS seconds (default 600).
chaos:
	@scripts/chaos

setup:
	@scripts/setup

build: setup
	@scripts/build

lint: setup
	@scripts/lint

format: setup
	@scripts/format

clean:
	rm -rf build client/dist service/dist
