#!/usr/bin/env bash
# The frames the GL layer is compared on, natively against Mesa's fixed function (gl_layer.sh)
# and in a browser against the native layer (tests/web/web_test.py frames): the goldens' frames,
# and more between them, so every scene's start, middle and end are among them.
# layer_shots prints them in order, joined by commas, from the repository's top.
layer_shots() {
    local golden more
    golden=$(ls tests/golden | sed -n 's/^scene[0-9]*-0*\([0-9][0-9]*\).*\.png$/\1/p')
    more="150 800 1800 2400 3000 3500 3950 4200 4700 4900 5400 5600 6200 6500 7000 7300 7500 8200 8400 8700
          9000 9200 9500 9900 10400 11000 11700 12100 12600 13000 14000"
    # shellcheck disable=SC2086  # the lists are words
    printf '%s\n' $golden $more | sort -n -u | paste -sd, -
}
