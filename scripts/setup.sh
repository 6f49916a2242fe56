# Sourced by ./play and ./check: installs the Debian packages of scripts/debian-packages.txt that are missing.
# Says what it installs; uses sudo only when not root; does nothing when everything is there.

fenk_setup() {
    local root
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    local wanted=() missing=()
    while read -r line; do
        line="${line%%#*}"
        line="$(echo "$line" | tr -d '[:space:]')"
        [ -n "$line" ] && wanted+=("$line")
    done < "$root/scripts/debian-packages.txt"
    for package in "${wanted[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing the missing Debian packages: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq || return 1
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" || return 1
}

# fenk_build <preset> [target]: configure (once) and build one preset, whole or only the target.
fenk_build() {
    local preset="$1"
    local target=()
    [ -n "${2:-}" ] && target=(--target "$2")
    local root
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    cd "$root" || return 1
    if [ ! -f "build/$preset/build.ninja" ]; then
        cmake --preset "$preset" > /dev/null || return 1
    fi
    cmake --build --preset "$preset" -j "$(nproc)" "${target[@]}"
}
