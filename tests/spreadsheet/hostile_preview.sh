#!/bin/sh
# Every hostile workbook (fixtures/make_hostile.py) through the program's
# `--import-preview` in an address space of 600 MB, what the import may take
# on a 4 GB laptop: each one is read or refused with a message (status 0 or
# 1); none may take the program down.
#   hostile_preview.sh PROGRAM MAKE_HOSTILE_PY
set -u
program=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
python3 "$2" "$dir" || exit 1
failed=0
for file in "$dir"/*.*; do
    status=0
    (ulimit -v 614400 && exec "$program" --import-preview "$file") >/dev/null 2>"$dir/stderr" || status=$?
    case $status in
    0 | 1) ;;
    *)
        echo "$(basename "$file"): status $status"
        head -c 2000 "$dir/stderr"
        failed=1
        ;;
    esac
done
exit $failed
