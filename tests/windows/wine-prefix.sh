# shellcheck shell=bash
# A fresh wine prefix for tests that read what programs under wine write.
# Source it, then: fresh_wine_prefix FOLDER (an empty folder, removed by
# the caller after end_wine_prefix, which its exit trap calls).
fresh_wine_prefix() {
  export WINEDEBUG=-all WINEPREFIX=$1
  # No menu entries on this machine for the shortcuts wine would mirror.
  export WINEDLLOVERRIDES=winemenubuilder.exe=d
  # Without a session folder, wine 10's look for a Wayland display writes
  # an error to the standard error of whichever program sets it off.
  XDG_RUNTIME_DIR=$1/session
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
  # Debian 13's wineserver aborts ("free(): invalid pointer") whenever
  # TMPDIR is set, to anything: wine's commands run without it, through
  # these, ahead on PATH; the rest of the caller keeps its TMPDIR.
  local command real
  mkdir "$1/commands"
  for command in wine wineserver wineboot winepath; do
    real=$(command -v "$command") || continue
    printf '#!/usr/bin/env bash\nunset TMPDIR\nexec %q "$@"\n' "$real" >"$1/commands/$command"
    chmod +x "$1/commands/$command"
  done
  PATH=$1/commands:$PATH
  # One server for the whole run: one that ends after each program can
  # still be ending when the next one starts, and wine then fails to start
  # it ("ShellExecuteEx failed"). end_wine_prefix ends it.
  wineserver -p
  # The first start sets up the prefix, and takes a while.
  wineboot -i >/dev/null 2>&1
}
# Ends the prefix's server, and takes away the folder it kept in /tmp
# (wine-XXXXXX/server-DEVICE-INODE, named after the prefix's folder),
# which it leaves behind. Nothing where no prefix was made.
end_wine_prefix() {
  [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] || return 0
  local device inode server folder
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  read -r device inode < <(stat -c '%d %i' "$WINEPREFIX") || return 0
  server=$(printf 'server-%x-%x' "$device" "$inode")
  for folder in /tmp/wine-*/"$server"; do
    [ -d "$folder" ] || continue
    rm -rf "$folder"
    rmdir "${folder%/*}" 2>/dev/null || true
  done
}
