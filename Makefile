# stompwick: `make run` installs what is missing, builds and plays;
# `make test` installs, builds and runs every test (plain and sanitizer builds).

BUILD      ?= build
ASAN_BUILD ?= build-asan
DEB_BUILD  ?= build-deb
WEB_CORE_BUILD ?= build-web-core
WEB_BUILD  ?= build-web
WEB_PORT   ?= 8021
JOBS       ?= $(shell nproc)

.PHONY: all build deps web-deps try-web-deps run test test-plain test-asan bench clean city deb replays web-core web serve-web serve-scores

all: build

deps:
	bash scripts/install-deps.sh

# emscripten and Chromium, for the browser build and its tests. The tests
# try to bring them too, so that the game library is checked in WebAssembly;
# where they cannot be had, that test is skipped and says so.
web-deps:
	bash scripts/install-deps.sh --web

try-web-deps:
	-bash scripts/install-deps.sh --web

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j$(JOBS)

# The game alone: the first picture does not wait for tests and benchmarks.
run: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j$(JOBS) --target stompwick
	./$(BUILD)/stompwick

test: deps try-web-deps test-plain test-asan

test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# The game library and its tests (the soak included) under AddressSanitizer,
# UndefinedBehaviorSanitizer and LeakSanitizer.
test-asan:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DSTOMPWICK_SANITIZE=ON -DSTOMPWICK_GAME_ONLY=ON
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j$(JOBS)

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

city:
	bash scripts/regen-city.sh

# A Debian package in Debian's layout (/usr/games, /usr/share/games), built
# from the game alone. Its files are dated by the last commit, so that two
# builds of one tree give the same bytes.
DEB_EPOCH := $(or $(SOURCE_DATE_EPOCH),$(shell git log -1 --format=%ct 2>/dev/null))
deb: deps
	$(if $(DEB_EPOCH),SOURCE_DATE_EPOCH=$(DEB_EPOCH)) cmake -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
		-DCMAKE_INSTALL_PREFIX=/usr -DSTOMPWICK_INSTALL_GAMES=ON -DBUILD_TESTING=OFF -DSTOMPWICK_TOOLS=OFF
	cmake --build $(DEB_BUILD) -j$(JOBS)
	cd $(DEB_BUILD) && $(if $(DEB_EPOCH),SOURCE_DATE_EPOCH=$(DEB_EPOCH)) cpack -G DEB

# Re-records the golden replays in the window under Xvfb and their pictures.
# Only for a change that is meant to alter the game's behaviour.
replays: build
	bash tests/replays/record.sh $(BUILD) .
	bash tests/e2e/golden_pictures.sh $(BUILD) . --update

# The game library and the replay harness in WebAssembly (web/): run a
# recording with `node $(WEB_CORE_BUILD)/web/run_node.js replay FILE`, or
# serve $(WEB_CORE_BUILD)/web/ and open harness.html?replay=FILE.
web-core: web-deps
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_CORE_BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_CORE_BUILD) -j$(JOBS) --target stompwick-core

# The game in a page: $(WEB_BUILD)/index.html with its .js, .wasm and .data.
web: web-deps
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j$(JOBS) --target stompwick-page

# Serves the page on this machine only: open http://127.0.0.1:$(WEB_PORT)/
serve-web:
	@[ -f $(WEB_BUILD)/index.html ] || { echo "no $(WEB_BUILD)/index.html: make web first"; exit 1; }
	python3 web/serve.py --port $(WEB_PORT) $(WEB_BUILD)

# The score service on this machine only, over an SQLite file in its XDG
# data directory: http://127.0.0.1:$(SCORES_PORT)/scores, with the game's
# page at / when `make web` has built it.
SCORES_PORT ?= 8027
serve-scores: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j$(JOBS) --target stompwick-scores
	$(BUILD)/stompwick-scores --listen 127.0.0.1:$(SCORES_PORT) --data ./stompwick.data \
		$(if $(wildcard $(WEB_BUILD)/index.html),--site $(WEB_BUILD))

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(DEB_BUILD) $(WEB_CORE_BUILD) $(WEB_BUILD)
