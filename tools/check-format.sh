#!/usr/bin/env bash
# Checks that every C++ file of the repository is formatted by .clang-format and
# that no committed change adds whitespace errors. Exits non-zero and lists the
# files otherwise. `tools/check-format.sh --fix` formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.hpp' '*.cc' | grep -v '\.xpm$')
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
    exit 0
fi

bad=()
for f in "${files[@]}"; do
    if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
        bad+=("$f")
    fi
done
status=0
if [ ${#bad[@]} -gt 0 ]; then
    echo "not formatted by .clang-format (run tools/check-format.sh --fix):" >&2
    printf '  %s\n' "${bad[@]}" >&2
    status=1
fi

# Whitespace errors in the whole history's tree (against the empty tree).
empty=$(git hash-object -t tree /dev/null)
if ! git diff --check "$empty" HEAD -- . ':(exclude)*.xpm' ':(exclude)*.png' >/dev/null; then
    echo "whitespace errors (git diff --check):" >&2
    git diff --check "$empty" HEAD -- . ':(exclude)*.xpm' ':(exclude)*.png' | head -20 >&2
    status=1
fi
exit $status
