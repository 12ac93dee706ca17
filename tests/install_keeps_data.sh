#!/usr/bin/env bash
# Installing the program folder over one in use replaces the program's own files and leaves the
# site's data byte for byte as it was.
#   install_keeps_data.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prog="$work/Tallowin"

fail() { echo "FAIL: $*" >&2; exit 1; }
install_once() { cmake --install "$build" --prefix "$prog" >/dev/null || fail "install into $prog"; }

# A new folder: the program, its converters, pictures, templates, an empty Backup folder.
install_once
for f in tallowin mdb2sdf/ConvertDB sdf2mdb/ConvertDB empty_data.mdb empty_data_CHT.mdb \
         system_data.sdf Files/pc_to_pda.gif; do
  [ -e "$prog/$f" ] || fail "a new program folder lacks $f"
done
[ -d "$prog/Backup" ] || fail "a new program folder lacks Backup/"
[ ! -e "$prog/system_data.mdb" ] || fail "the install wrote a database"

# The installed program starts in its folder: the first start makes the database from the template
# and deletes both templates.
( cd "$work" && QT_QPA_PLATFORM=offscreen LANG=C LC_ALL=C TALLOWIN_DIALOG_ANSWERS= \
    TALLOWIN_DIALOG_LOG="$work/dialogs.log" exec "$prog/tallowin" >/dev/null 2>&1 ) &
pid=$!
for _ in $(seq 1 200); do
  [ -e "$prog/system_data.mdb" ] && [ ! -e "$prog/empty_data.mdb" ] && break
  sleep 0.05
done
sleep 0.5
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
[ -e "$prog/system_data.mdb" ] || fail "the installed program made no database in its folder"
[ ! -e "$prog/empty_data.mdb" ] && [ ! -e "$prog/empty_data_CHT.mdb" ] || fail "the first start kept the templates"

# The site's data as a folder in use holds it.
sqlite3 "$prog/system_data.mdb" "update system_para set lang = 3" || fail "write the database"
printf '[Software/Kestrom/Tallowin]\nHandheldFolder=%s\n' "$work/hh" >"$prog/registry.ini"
cp "$prog/system_data.mdb" "$prog/Backup/site 2026-12-01.mdb"
cp "$prog/system_data.mdb" "$prog/system_data_before_upload.mdb"
echo "handheld's copy" >"$prog/system_data.sdf"
echo "own notes" >"$prog/Files/User's Manual_eng.pdf"
echo "log line" >>"$prog/Process_Log.txt"
mkdir -p "$prog/site photos" && echo "photo" >"$prog/site photos/pump 3.jpg"
data=(system_data.mdb registry.ini "Backup/site 2026-12-01.mdb" system_data_before_upload.mdb
      system_data.sdf "Files/User's Manual_eng.pdf" Process_Log.txt "site photos/pump 3.jpg")
( cd "$prog" && sha256sum "${data[@]}" ) >"$work/before"

for round in 1 2; do
  echo "an older program" >"$prog/tallowin"
  rm -f "$prog/mdb2sdf/ConvertDB"
  install_once
  cmp -s "$build/program/tallowin" "$prog/tallowin" || fail "install $round did not replace the executable"
  [ -x "$prog/tallowin" ] || fail "install $round left the executable not executable"
  [ -x "$prog/mdb2sdf/ConvertDB" ] || fail "install $round did not put back the converter"
  ( cd "$prog" && sha256sum "${data[@]}" ) >"$work/after" || fail "install $round removed the site's data"
  diff "$work/before" "$work/after" >&2 || fail "install $round changed the site's data"
done
echo "1 passed, 0 failed"
