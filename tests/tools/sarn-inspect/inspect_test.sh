#!/usr/bin/env bash
# sarn-inspect prints exactly the expected JSON for each fixture, and exits 1 on read errors.
# Usage: inspect_test.sh PATH_TO_SARN_INSPECT FIXTURE_DIR
set -u
inspect=$1
fixtures=$2
failures=0

# fixture, expected output, expected exit status
cases=(
    "custom.sarn custom.expected.json 0"
    "empty-object.sarn empty-object.expected.json 0"
    "array-root.sarn not-a-session.expected.json 1"
    "truncated.sarn not-a-session.expected.json 1"
    "not-utf8.sarn not-a-session.expected.json 1"
)

for row in "${cases[@]}"; do
    read -r input expected status <<<"$row"
    actual=$("$inspect" "$fixtures/$input")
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

"$inspect" >/dev/null 2>&1
if [[ $? -ne 2 ]]; then
    echo "FAIL running without a file must exit 2"
    failures=$((failures + 1))
fi

[[ $failures -eq 0 ]] && echo "PASS" || exit 1
