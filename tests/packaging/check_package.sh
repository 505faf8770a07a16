#!/usr/bin/env bash
# Builds the Debian package from a configured and built tree and checks it with the Debian
# tools: its file list, lintian, the installed programs run from an unpacked root, the desktop
# entry, the file type as a desktop would see it, the manual pages and the bash completion.
# Usage: check_package.sh BUILD_DIR SOURCE_DIR SCRATCH_DIR VERSION
set -uo pipefail
build=$1 source=$2 scratch=$3 version=$4
sample=$source/examples/sample-pass.kss

passed=0 failed=0
pass() { passed=$((passed + 1)); echo "ok - $1"; }
fail() { failed=$((failed + 1)); echo "FAIL - $1"; }
check() {  # check DESCRIPTION COMMAND...: passes when the command succeeds
  local what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}
finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit
}

rm -rf "$scratch"
mkdir -p "$scratch"
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1
then
  cat "$scratch/cpack.log"
  fail "cpack builds the package"
  finish
fi
deb=$scratch/out/quorvane-decoder_${version}_amd64.deb
if [ -f "$deb" ]; then pass "package named $(basename "$deb")"; else
  ls "$scratch/out"
  fail "package named quorvane-decoder_${version}_amd64.deb"
  finish
fi

# Every installed file, by its path in the package.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$scratch/contents"
for path in \
  /usr/bin/quorvane-decoder \
  /usr/bin/quorvane-decode \
  /usr/share/applications/quorvane-decoder.desktop \
  /usr/share/mime/packages/quorvane-decoder.xml \
  /usr/share/icons/hicolor/scalable/apps/quorvane-decoder.svg \
  /usr/share/icons/hicolor/48x48/apps/quorvane-decoder.png \
  /usr/share/icons/hicolor/256x256/apps/quorvane-decoder.png \
  /usr/share/man/man1/quorvane-decoder.1.gz \
  /usr/share/man/man1/quorvane-decode.1.gz \
  /usr/share/bash-completion/completions/quorvane-decode \
  /usr/share/doc/quorvane-decoder/copyright \
  /usr/share/doc/quorvane-decoder/changelog.gz \
  /usr/share/doc/quorvane-decoder/limits.conf.example; do
  check "package holds $path" grep -qxF "$path" "$scratch/contents"
done

check "package version is the project version $version" \
  test "$(dpkg-deb -f "$deb" Version)" = "$version"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libqt6widgets6 libqt6charts6; do
  check "dpkg-shlibdeps found $library" grep -q "\b$library\b" <<<"$depends"
done

# lintian: errors fail the package; warnings and notes are shown for the record.
lintian --fail-on error --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1
lintian_status=$?
sed 's/^/  lintian: /' "$scratch/lintian.log"
check "lintian reports no error" test "$lintian_status" -eq 0

root=$scratch/root
dpkg -x "$deb" "$root"
decode=$root/usr/bin/quorvane-decode
check "installed quorvane-decode --version prints the project version" \
  test "$("$decode" --version)" = "quorvane-decode $version"
# The installed, stripped program decodes the sample to the same bytes as the build tree's.
"$decode" --csv "$scratch/installed.csv" --report "$scratch/installed.tlm" "$sample" 2>/dev/null
check "installed quorvane-decode decodes the sample" test $? -eq 0 -a -s "$scratch/installed.csv"
"$build/src/cli/quorvane-decode" --csv "$scratch/built.csv" --report "$scratch/built.tlm" \
  "$sample" 2>/dev/null
check "installed and built decoders write the same table" cmp -s "$scratch/installed.csv" \
  "$scratch/built.csv"
check "installed and built decoders write the same report" cmp -s "$scratch/installed.tlm" \
  "$scratch/built.tlm"

desktop=$root/usr/share/applications/quorvane-decoder.desktop
desktop-file-validate "$desktop" >"$scratch/desktop.log" 2>&1
desktop_status=$?
sed 's/^/  desktop-file-validate: /' "$scratch/desktop.log"
check "desktop-file-validate passes the desktop entry" \
  test "$desktop_status" -eq 0 -a -z "$(grep -E 'error|warning' "$scratch/desktop.log")"
check "desktop entry starts the window with the chosen files" \
  grep -qxF 'Exec=quorvane-decoder %F' "$desktop"
check "desktop entry opens captures" grep -qxF 'MimeType=application/x-kiss-capture;' "$desktop"

mime=$root/usr/share/mime/packages/quorvane-decoder.xml
check "xmllint reads the file type" xmllint --noout "$mime"
count() { xmllint --xpath "count($1)" "$mime" 2>/dev/null; }
type_node="//*[local-name()='mime-type'][@type='application/x-kiss-capture']"
check "file type application/x-kiss-capture has the glob *.kss" \
  test "$(count "$type_node/*[local-name()='glob'][@pattern='*.kss']")" = 1
# Below the usual priority of 50, so a stronger magic of another type wins over one C0 byte.
leading_c0="*[@type='byte'][@offset='0'][@value='0xc0']"
check "file type has a low-priority magic of a leading C0 byte" \
  test "$(count "$type_node/*[local-name()='magic'][@priority < 50]/$leading_c0")" = 1
for png in 48 256; do
  check "$png px icon is a $png x $png PNG" grep -q "PNG image data, $png x $png" \
    <<<"$(file "$root/usr/share/icons/hicolor/${png}x${png}/apps/quorvane-decoder.png")"
done

# The file type as a desktop sees it: xdg-mime before and after the MIME database is built in
# a scratch data folder, which holds the freedesktop.org types and ours but nothing installed on
# this machine. A capture without its extension is told by its leading C0 byte.
cp "$sample" "$scratch/pass.kss"
cp "$sample" "$scratch/pass-without-extension"
printf 'plain text\n' >"$scratch/notes.txt"
query() {
  env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID \
    XDG_DATA_HOME="$1" XDG_DATA_DIRS="$scratch/no-data" xdg-mime query filetype "$2" 2>/dev/null
}
mkdir -p "$scratch/plain-data/mime/packages" "$scratch/data/mime/packages" "$scratch/no-data"
cp /usr/share/mime/packages/freedesktop.org.xml "$scratch/plain-data/mime/packages/"
cp /usr/share/mime/packages/freedesktop.org.xml "$mime" "$scratch/data/mime/packages/"
update-mime-database "$scratch/plain-data/mime" >/dev/null 2>&1
update-mime-database "$scratch/data/mime" >/dev/null 2>&1
check "without our file type a capture is not a KISS capture" \
  test "$(query "$scratch/plain-data" "$scratch/pass.kss")" != application/x-kiss-capture
for capture in pass.kss pass-without-extension; do
  check "xdg-mime gives application/x-kiss-capture for $capture" \
    test "$(query "$scratch/data" "$scratch/$capture")" = application/x-kiss-capture
done
check "xdg-mime leaves other files alone" \
  test "$(query "$scratch/data" "$scratch/notes.txt")" = text/plain

# Manual pages: no warning from man or groff, the version on the page, every option of --help.
# The example limits: read by the installed decoder, every channel of the sample pass green,
# and the comment that they are only examples.
example=$root/usr/share/doc/quorvane-decoder/limits.conf.example
check "the example limits keep the sample pass green" \
  test "$("$decode" --limits "$example" --alarms - "$sample" 2>/dev/null)" = \
  "$(printf 'record;time;channel;value;previous;state\r')"
check "the example limits say they are examples" grep -q "THESE BOUNDS ARE EXAMPLES" "$example"

options=$("$decode" --help | grep -oE -- '(^|[ /])--?[a-z][a-z-]*' | sed 's|^[ /]||' | sort -u)
for page in quorvane-decode quorvane-decoder; do
  file=$root/usr/share/man/man1/$page.1.gz
  warnings=$( { LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" >"$scratch/$page.txt"; } 2>&1)
  check "man --warnings is quiet on $page(1)" test -z "$warnings" -a -s "$scratch/$page.txt"
  check "groff -ww is quiet on $page(1)" \
    test -z "$(zcat "$file" | groff -man -ww -z 2>&1)"
  check "$page(1) shows version $version" grep -qF "$page $version" "$scratch/$page.txt"
done
for option in $options; do
  check "quorvane-decode(1) describes $option" grep -qF -- "$option" "$scratch/quorvane-decode.txt"
done
for section in "EXIT STATUS" FILES EXAMPLES; do
  check "quorvane-decode(1) has $section" grep -qx "$section" "$scratch/quorvane-decode.txt"
done
for key in IMAGE_PATH SCREENSHOT quorvane-decoder/conf.ini; do
  check "quorvane-decoder(1) describes $key" grep -qF "$key" "$scratch/quorvane-decoder.txt"
done

# bash completion, driven as bash drives it: the words so far, the cursor in the last one.
complete_words() {
  (
    cd "$scratch" || exit 1
    bash --norc -c '
      source /usr/share/bash-completion/bash_completion
      source "$1"
      shift
      COMP_WORDS=("$@")
      COMP_CWORD=$(($# - 1))
      COMP_LINE="$*"
      COMP_POINT=${#COMP_LINE}
      _quorvane_decode quorvane-decode "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"
      printf "%s\n" "${COMPREPLY[@]}" | sort' \
      _ "$root/usr/share/bash-completion/completions/quorvane-decode" quorvane-decode "$@"
  )
}
if [ -f /usr/share/bash-completion/bash_completion ]; then
  check "completion offers the options" \
    test "$(complete_words --ma)" = --max-records
  # Captures are KISS files, SatNOGS exports or hex lists, whatever their names, or "-".
  check "completion offers inputs of any name" \
    test "$(complete_words note)" = notes.txt
  check "completion offers - for standard input" \
    test -n "$(complete_words - | grep -x -- -)"
  check "completion offers any file as an output" \
    test "$(complete_words --csv note)" = notes.txt
  check "completion offers nothing for a number" test -z "$(complete_words --record '')"
  check "completion offers any file as limits" \
    test "$(complete_words --limits note)" = notes.txt
else
  fail "bash-completion is installed (scripts/setup.sh installs it)"
fi

finish
