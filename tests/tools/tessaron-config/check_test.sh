#!/usr/bin/env bash
# Runs tessaron-config check on good, broken and missing files.
set -u
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$tool" >/dev/null 2>&1; [ $? -eq 2 ] || fail "no arguments should exit 2"

printf '27\n{}' >"$dir/broken"
err=$("$tool" check "$dir/broken" 2>&1 >/dev/null); rc=$?
[ $rc -eq 1 ] || fail "broken body should exit 1, got $rc"
[[ $err == *"Failed to parse config: missing field \`fennick\` at line 1 column 2"* ]] || fail "broken: $err"

"$tool" check "$dir/missing" >/dev/null 2>&1; [ $? -eq 1 ] || fail "missing file should exit 1"

# A good file in array form loads; what check prints reads back to the same text.
sections='{"dongle_configs":{},"glove_configs":{}},{"dongle_configs":{},"sheet_configs":{}},'
sections+='{"tutorial_phase":null,"shared":{"binding_sets":[],"external_services":[],"quick_calibration":true},'
sections+='"dongle_configs":{},"glove_configs":{},"v_1_7":false}'
printf '27\r\n[%s,\n[true],1,"h",["",[1]],true,2,"m",false,false,["Dark","JaJP"],[["n"]]]' "$sections" >"$dir/good"
out=$("$tool" check "$dir/good" 2>/dev/null) || fail "good file should load"
[[ $out == '{"fennick":{"dongle_configs":{},"glove_configs":{}},'* ]] || fail "good: $out"
[[ $out == *'"quick_calibration":true'*'"orbisk":{"is_enabled":true},"vmc_port":1,'* ]] || fail "good: $out"
printf '27\n%s' "$out" >"$dir/again"
again=$("$tool" check "$dir/again" 2>/dev/null) || fail "written text should load"
[ "$again" = "$out" ] || fail "round trip differs"

out=$("$tool" check "$dir/broken" 2>/dev/null)
[ -z "$out" ] || fail "nothing on stdout for an error"

# A newer file keeps what still reads and takes the rest from the defaults.
printf '28\n{"vmc_port":9000,"vmc_ip":127,"later":[1]}' >"$dir/newer"
out=$("$tool" check "$dir/newer" 2>/dev/null) || fail "newer file should load"
[[ $out == *'"vmc_port":9000,"vmc_ip":"127.0.0.1",'* ]] || fail "newer: $out"
printf '28\n{"vmc_port":' >"$dir/newer_broken"
err=$("$tool" check "$dir/newer_broken" 2>&1 >/dev/null); rc=$?
[ $rc -eq 1 ] || fail "newer broken body should exit 1, got $rc"
[ "$err" = "Failed to parse json" ] || fail "newer broken: $err"

# A file older than version 16 is not read: it starts over from the oldest defaults.
printf '3\nnot json' >"$dir/ancient"
out=$("$tool" check "$dir/ancient" 2>/dev/null) || fail "a file below version 16 should load"
[[ $out == '{"fennick":{"dongle_configs":{},"glove_configs":{}},'* ]] || fail "ancient: $out"
[[ $out == *'"vmc_port":39540,"vmc_ip":"127.0.0.1",'* ]] || fail "ancient: $out"
