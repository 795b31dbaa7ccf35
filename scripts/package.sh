#!/usr/bin/env bash
# Builds the Debian package dayvell_VERSION_amd64.deb into build-release/ and
# checks it with lintian.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DDAYVELL_BUILD_TESTS=OFF -DDAYVELL_BUILD_BENCH=OFF >/dev/null
cmake --build build-release --parallel "$(nproc)"
(cd build-release && cpack -G DEB >/dev/null)
deb=$(ls build-release/dayvell_*_amd64.deb)
lintian --fail-on error "$deb"
echo "Built $deb; install it with: sudo apt install ./$deb"
