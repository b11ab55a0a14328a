#!/usr/bin/env bash
# sarn-inspect prints exactly the expected JSON for each fixture, and exits 1 on read errors.
# Usage: inspect_test.sh PATH_TO_SARN_INSPECT FIXTURE_DIR
set -u
inspect=$1
fixtures=$2
failures=0

# options, fixture, expected output, expected exit status
cases=(
    "- custom.sarn custom.expected.json 0"
    "- empty-object.sarn empty-object.expected.json 0"
    "- every-kind.sarn every-kind.expected.json 0"
    "- history-duplicates.sarn history-duplicates.expected.json 0"
    "--payload history-duplicates.sarn history-duplicates.payload.json 0"
    "- array-root.sarn not-a-session.expected.json 1"
    "- truncated.sarn not-a-session.expected.json 1"
    "- not-utf8.sarn not-a-session.expected.json 1"
    "- empty.sarn not-a-session.expected.json 1"
    "--payload not-utf8.sarn not-a-session.expected.json 1"
)

for row in "${cases[@]}"; do
    read -r option input expected status <<<"$row"
    options=()
    [[ $option != - ]] && options=("$option")
    actual=$("$inspect" "${options[@]}" "$fixtures/$input")
    actual_status=$?
    if [[ $actual_status -ne $status ]]; then
        echo "FAIL $input: exit status $actual_status, expected $status"
        failures=$((failures + 1))
    fi
    if ! diff -u "$fixtures/$expected" <(printf '%s\n' "$actual"); then
        echo "FAIL $input: output differs from $expected"
        failures=$((failures + 1))
    fi
done

missing=$("$inspect" "$fixtures/does-not-exist.sarn")
if [[ $? -ne 1 || $missing != *'"error"'* ]]; then
    echo "FAIL a missing file must print an error object and exit 1"
    failures=$((failures + 1))
fi

for arguments in "" "--payload" "a.sarn b.sarn"; do
    # shellcheck disable=SC2086
    "$inspect" $arguments >/dev/null 2>&1
    if [[ $? -ne 2 ]]; then
        echo "FAIL '$arguments' is a usage error and must exit 2"
        failures=$((failures + 1))
    fi
done

[[ $failures -eq 0 ]] && echo "PASS" || exit 1
