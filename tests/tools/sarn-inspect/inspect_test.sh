#!/usr/bin/env bash
# sarn-inspect prints exactly the expected JSON for each fixture, and exits 1 on read errors: for
# each kind of file that holds no document, the title and message the window's notice shows.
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
    "- empty.sarn empty.expected.json 1"
    "- blanks.sarn blanks.expected.json 1"
    "- zeros.sarn zeros.expected.json 1"
    "- random.sarn random.expected.json 1"
    "- not-utf8.sarn not-utf8.expected.json 1"
    "- plain-text.sarn plain-text.expected.json 1"
    "- bare-value.sarn bare-value.expected.json 1"
    "- broken-json.sarn broken-json.expected.json 1"
    "- truncated.sarn truncated.expected.json 1"
    "- array-root.sarn array-root.expected.json 1"
    "- not-a-session.sarn not-a-session.expected.json 1"
    "--payload not-utf8.sarn not-utf8.expected.json 1"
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

# What no fixture can be: a folder, and files of zeros, sparse, so that nothing of them is stored:
# one past the size limit is refused by its size, and one just under it by its first bytes, both
# unread. A reader that took either whole would need more memory than the limit below leaves it
# (sanitizers reserve far more address space, so they run without it).
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/folder.sarn"
truncate -s 2G "$scratch/huge.sarn"
truncate -s 1000M "$scratch/zeros-1000M.sarn"
limit="ulimit -v 786432;"
grep -q __asan_init "$inspect" && limit=""
# fixture, the title, the start of the message
unmade=(
    "folder.sarn|Not a file|This can't be opened as a Sarn session: it is a folder, not a file."
    "huge.sarn|The file is too large|This file is too large to be a Sarn session: it is 2.0 GB,"
    "zeros-1000M.sarn|Not a text file|This file doesn't look like a Sarn session: it holds binary"
)
for row in "${unmade[@]}"; do
    IFS='|' read -r input title message <<<"$row"
    actual=$(bash -c "$limit \"\$0\" \"\$1\"" "$inspect" "$scratch/$input")
    actual_status=$?
    expected_start="{
    \"error\": \"$message"
    if [[ $actual_status -ne 1 || $actual != "$expected_start"* || $actual != *"\"title\": \"$title\""* ]]; then
        echo "FAIL $input: exit status $actual_status, printed:"
        echo "$actual"
        failures=$((failures + 1))
    fi
done

missing=$("$inspect" "$fixtures/does-not-exist.sarn")
if [[ $? -ne 1 || $missing != *'"title": "File not found"'* ]]; then
    echo "FAIL a missing file must print the window's notice and exit 1: $missing"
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
