#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy, and engine/.clang-tidy's naming rules in the engine) with the debug
# build's compile commands. With no arguments it reads the engine's sources, which is what
# .ci/run checks; name other .cpp files to check those too, e.g. the ones a change touches:
#   tools/tidy.sh $(git diff --name-only main -- '*.cpp')
# The whole tree, compiled as well: cmake --preset tidy && cmake --build build/tidy.
# Exits non-zero when any file has a finding (every finding is an error).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
build="$here/build/debug"

files=("$@")
if ((${#files[@]} == 0)); then
  # The browser's backend is built by emscripten only: the debug build has no compile commands
  # for it.
  mapfile -d '' files < <(git ls-files -z -- 'engine/*.cpp' ':!:engine/backends/web/*')
fi
((${#files[@]})) || exit 0

"$here/tools/install-deps.sh"
# The compile commands only; ./test debug builds the rest.
[[ -f "$build/compile_commands.json" ]] || cmake --preset debug -S "$here" >/dev/null

# The tests' precompiled header is GCC's, which clang cannot read: tidy sees each test file with
# its own includes only.
commands=$(mktemp -d)
trap 'rm -rf "$commands"' EXIT
sed -E 's# -include [^ ]*/cmake_pch\.hxx##g' "$build/compile_commands.json" >"$commands/compile_commands.json"

start=$SECONDS
printf '%s\0' "${files[@]}" |
  xargs -0 -n 4 -P "$(nproc)" clang-tidy -p "$commands" --quiet 2> >(grep -v ' warnings\? generated\.$' >&2)
echo "tidy: ${#files[@]} files clean in $((SECONDS - start)) s"
