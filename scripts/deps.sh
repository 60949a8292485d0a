#!/usr/bin/env bash
# Installs the Debian packages Tessaline needs to build, test and run, when any is missing.
set -euo pipefail

# ca-certificates and libssl3: entries fetched by their code over HTTPS (Qt's TLS backend loads
# OpenSSL when it first needs it). zlib1g-dev, liblzma-dev, libbz2-dev: molecule files
# compressed with gzip, xz, bzip2; gemmi-dev with tao-pegtl-dev (its CIF grammar's parser
# library, which Debian's gemmi-dev does not pull in): mmCIF files; gemmi: its command-line
# reader, beside which the mmCIF benchmark runs. x11-utils (xwininfo) and openbox: the view's
# end-to-end tests, one of them under a window manager. desktop-file-utils: the check of the
# installed desktop entry. libegl-dev, libegl-mesa0 and qt6-base-private-dev: pictures drawn
# without a display, on EGL's surfaceless platform through Qt's EGL context class.
# python-biopython-doc: archive entries with biological assemblies, read by the assembly tests.
packages=(g++ cmake make pkg-config qt6-base-dev libqt6opengl6-dev libsdl2-dev
          libgtest-dev libbenchmark-dev libx11-dev libxcb1-dev xvfb xauth xdotool xdg-user-dirs clang-format git
          ca-certificates libssl3
          zlib1g-dev liblzma-dev libbz2-dev gemmi-dev tao-pegtl-dev gemmi
          x11-utils openbox desktop-file-utils
          libegl-dev libegl-mesa0 qt6-base-private-dev python-biopython-doc)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
