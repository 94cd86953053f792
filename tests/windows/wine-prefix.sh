# shellcheck shell=bash
# A fresh wine prefix for tests that read what programs under wine write.
# Source it, then: fresh_wine_prefix FOLDER (an empty folder, removed by
# the caller, after wineserver -k).
fresh_wine_prefix() {
  export WINEDEBUG=-all WINEPREFIX=$1
  # No menu entries on this machine for the shortcuts wine would mirror.
  export WINEDLLOVERRIDES=winemenubuilder.exe=d
  # Without a session folder, wine 10's look for a Wayland display writes
  # an error to the standard error of whichever program sets it off.
  XDG_RUNTIME_DIR=$1/session
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
  # One server for the whole run: one that ends after each program can
  # still be ending when the next one starts, and wine then fails to start
  # it ("ShellExecuteEx failed"). The caller ends it (wineserver -k).
  wineserver -p
  # The first start sets up the prefix, and takes a while.
  wineboot -i >/dev/null 2>&1
}
