#!/usr/bin/env bash
# Builds the Debian package build/stampwright_1.0+deb<release>_<arch>.deb as a packager would: only the
# runtime build dependencies, tests off, in a folder of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
scripts/build.sh build-package -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
(cd build-package && cpack -G DEB)
mkdir -p build
cp build-package/stampwright_*.deb build/
ls build/stampwright_*.deb
