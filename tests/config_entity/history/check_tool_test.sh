#!/usr/bin/env bash
# tessaron-config check prints, for an older file, exactly the version-27 body
# written beside it: both are put through the tool, whose writer orders maps
# the same way every time.
set -u
tool=$1
fixtures=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for version in 15 16 17 18 20 23 26; do
  migrated=$("$tool" check "$fixtures/v$version.config") || fail "v$version should load"
  { printf '27\n'; cat "$fixtures/v$version.expected.json"; } >"$dir/expected"
  expected=$("$tool" check "$dir/expected") || fail "expected body of v$version should load"
  [ "$migrated" = "$expected" ] || fail "v$version: printed $migrated"
done

{ printf '16\n'; echo '{"sdk_port":1}'; } >"$dir/broken16"
err=$("$tool" check "$dir/broken16" 2>&1 >/dev/null) && fail "broken v16 should fail"
[ "$err" = 'Failed to parse config: missing field `sdk_ip` at line 1 column 14' ] || fail "broken16: $err"

{ printf '24\n'; echo '{"fennick2":{"glove_configs":{"A1_LEFT":{}}}}'; } >"$dir/broken"
err=$("$tool" check "$dir/broken" 2>&1 >/dev/null) && fail "broken v24 should fail"
[ "$err" = 'Failed to parse config: missing field `hand` at line 1 column 42' ] || fail "broken: $err"
exit 0
