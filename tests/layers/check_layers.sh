#!/bin/sh
# Folders of src/ include downwards only. The order, top to bottom, is the one
# the README gives; a folder may include itself and any folder below it.
set -eu
src="${1:?usage: check_layers.sh SRC_DIR}"
order="app forms platform/gui map readings feed check data document tools io platform"

rank() {
    i=0
    for layer in $order; do
        [ "$layer" = "$1" ] && { echo $i; return; }
        i=$((i + 1))
    done
    echo -1
}

# The layer of a path below src/: platform/gui is a layer of its own, as are
# the gui/ parts of feed, map and app/commands, which belong to their folder.
layer_of() {
    case "$1" in
        platform/gui/*) echo platform/gui ;;
        *) echo "${1%%/*}" ;;
    esac
}

bad=0
cd "$src"
for file in $(find . -name '*.cpp' -o -name '*.h' | sed 's#^\./##' | sort); do
    from=$(layer_of "$file")
    from_rank=$(rank "$from")
    if [ "$from_rank" -lt 0 ]; then
        echo "$file: folder $from has no place in the order"
        bad=1
        continue
    fi
    for target in $(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file"); do
        case "$target" in */*) ;; *) continue ;; esac
        to=$(layer_of "$target")
        to_rank=$(rank "$to")
        if [ "$to_rank" -ge 0 ] && [ "$to_rank" -lt "$from_rank" ]; then
            echo "$file includes $target: $to is above $from"
            bad=1
        fi
    done
done
exit $bad
