# shellcheck shell=bash
# Checks of an installed or unpacked program and of its packages, shared by
# tests/packaging/check and tests/packaging/check-release. Each one prints
# what it found and exits the script on a failure. Source it.

expected_last_line='This is the true, biblical Christian faith, objectively established by Jesus Christ Himself.  Hit return key to end programme.'
check_run() { # a command that runs the program
  local last
  last=$(printf '1\n1\n1\n2\n\n' | "$@" | tail -n 1 | tr -d '\r')
  [ "$last" = "$expected_last_line" ] || { echo "unexpected output from $*: $last"; exit 1; }
}
check_man() { # a manual page file
  need_tool man man-db
  test -f "$1" || { echo "no manual page at $1"; exit 1; }
  man -l "$1" 2>/dev/null | grep -q 'questionnaire - classify a religious position' ||
    { echo "$1 does not render as the manual page"; exit 1; }
}
# A check whose tool is missing fails, naming it: it has checked nothing.
need_tool() { # a command, and the Debian package that has it
  command -v "$1" >/dev/null || { echo "$1 is not installed (Debian package $2): nothing is checked without it"; exit 1; }
}
# lintian may say I: (information); an E: or W: line fails.
check_lintian() { # a .deb
  local out
  need_tool lintian lintian
  out=$(lintian "$1" 2>&1 | grep -v 'running with root privileges' || true)
  if [ -z "$out" ]; then
    echo "   lintian: nothing to report"
  else
    printf '%s\n' "$out" | sed 's/^/   /'
  fi
  ! grep -q '^[EW]:' <<<"$out" || { echo "lintian rejects $1"; exit 1; }
}
check_hardening() { # an executable
  local out line
  need_tool hardening-check devscripts
  out=$(hardening-check "$1" 2>/dev/null || true)
  printf '%s\n' "$out" | sed 's/^/   /'
  for line in 'Position Independent Executable: yes' 'Stack protected: yes' 'Read-only relocations: yes' \
    'Immediate binding: yes'; do
    grep -qF "$line" <<<"$out" || { echo "$1: not '$line'"; exit 1; }
  done
}
