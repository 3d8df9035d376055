#!/usr/bin/env bash
# Installs the Debian packages of tools/deps.txt that are missing. One dpkg query checks them
# all; apt runs only when something is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
wanted=()
while read -r line; do
  line=${line%%#*}
  for pkg in $line; do wanted+=("$pkg"); done
done <"$here/deps.txt"
[ ${#wanted[@]} -eq 0 ] && exit 0
declare -A installed=()
while read -r pkg status; do
  [ "$status" = installed ] && installed[$pkg]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${wanted[@]}" 2>/dev/null || true)
missing=()
for pkg in "${wanted[@]}"; do
  [ -n "${installed[$pkg]:-}" ] || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
