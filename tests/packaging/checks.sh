# shellcheck shell=bash disable=SC2154 # the standard answers are .ci/lib.sh's
# Checks of an installed or unpacked program and of its packages, shared by
# tests/packaging/check and the release's checkers (tests/packaging/release/).
# Each one prints what it found and exits the script on a failure. Source
# it after .ci/lib.sh. The tools
# whose words they read run in the C locale, where those words are English.

check_run() { # a command that runs the program
  local last
  last=$(standard_run_last_line "$@")
  [ "$last" = "$standard_last_line" ] || { echo "unexpected output from $*: $last"; exit 1; }
}
check_man() { # a manual page file
  need_tool man man-db
  test -f "$1" || { echo "no manual page at $1"; exit 1; }
  grep -q 'questionnaire - classify a religious position' <<<"$(man -l "$1" 2>/dev/null)" ||
    { echo "$1 does not render as the manual page"; exit 1; }
}
# A check whose tool is missing fails, naming it: it has checked nothing.
need_tool() { # a command, and the Debian package that has it
  command -v "$1" >/dev/null || { echo "$1 is not installed (Debian package $2): nothing is checked without it"; exit 1; }
}
# Runs a checking tool, its output (and standard error) in $tool_out. A
# status that only means findings is the caller's to read; any other means
# the tool could not check (it did not run, or could not read what it was
# given), which fails the check with what it said.
run_checker() { # the statuses that mean findings (space-separated, 0 implied), then the command
  local findings=" 0 $1 " status=0
  shift
  tool_out=$("$@" 2>&1) || status=$?
  [[ $findings == *" $status "* ]] && return 0
  echo "$1 could not check (status $status): $*"
  printf '%s\n' "$tool_out" | tail -n 20 | sed 's/^/   /'
  exit 1
}
# lintian may say I: (information); an E: or W: line fails. It exits 2
# both for an error it found and for a package it could not process: told
# to fail on nothing, any status but 0 means it could not check.
check_lintian() { # a .deb
  local out
  need_tool lintian lintian
  run_checker "" lintian --fail-on none "$1"
  out=$(grep -v 'running with root privileges' <<<"$tool_out" || true)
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
  # Its status 1 means a check came out "no".
  run_checker 1 env LC_ALL=C hardening-check "$1"
  out=$tool_out
  printf '%s\n' "$out" | sed 's/^/   /'
  for line in 'Position Independent Executable: yes' 'Stack protected: yes' 'Read-only relocations: yes' \
    'Immediate binding: yes'; do
    grep -qF "$line" <<<"$out" || { echo "$1: not '$line'"; exit 1; }
  done
}

# The shared libraries a program names (readelf -d), one per line.
needed_libraries() { # an executable
  LC_ALL=C readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'
}
# Which package of a family holds a shared library. A library not in the
# table fails the check: its package must be added here, and to the
# package's metadata.
library_package() { # deb or arch, a library's soname
  case $1:$2 in
    deb:libc.so.6 | deb:libm.so.6 | deb:ld-linux*.so.* | deb:ld64.so.* | deb:ld.so.1) echo libc6 ;;
    deb:libstdc++.so.6) echo libstdc++6 ;;
    deb:libgcc_s.so.1) echo libgcc-s1 ;;
    arch:libc.so.6 | arch:libm.so.6 | arch:ld-linux*.so.*) echo glibc ;;
    arch:libstdc++.so.6 | arch:libgcc_s.so.1) echo gcc-libs ;;
    *) return 1 ;;
  esac
}
# A package's dependencies must be the packages of the libraries its
# program needs: none missing, none more.
check_depends() { # deb or arch, the executable, its package's dependencies' names, one per line
  local library needed=() wanted declared
  need_tool readelf binutils
  mapfile -t needed < <(needed_libraries "$2")
  [ ${#needed[@]} -gt 0 ] || { echo "$2 needs no shared library: a dynamically linked program names at least libc"; exit 1; }
  wanted=$(for library in "${needed[@]}"; do
    library_package "$1" "$library" || { echo "no $1 package is known for $library, which $2 needs" >&2; exit 1; }
  done | sort -u) || exit 1
  declared=$(sort -u <<<"$3")
  echo "   NEEDED: ${needed[*]}; so it depends on: $(paste -sd' ' <<<"$wanted")"
  [ "$wanted" = "$declared" ] ||
    { echo "its package depends on '$(paste -sd' ' <<<"$declared")', where the program needs '$(paste -sd' ' <<<"$wanted")'"; exit 1; }
}
# An RPM's requirements must hold what rpm's own generator (elfdeps)
# derives from its program.
check_rpm_requires() { # an executable, the RPM's requirements, one per line
  local elfdeps=/usr/lib/rpm/elfdeps generated missing
  need_tool readelf binutils
  [ -x "$elfdeps" ] || { echo "$elfdeps is not installed (Debian package rpm): nothing is checked without it"; exit 1; }
  generated=$("$elfdeps" --requires <<<"$1")
  [ -n "$generated" ] || { echo "elfdeps derives no requirement from $1: not even its C library"; exit 1; }
  missing=$(grep -vxF -f <(printf '%s\n' "$2") <<<"$generated" || true)
  [ -z "$missing" ] || { echo "the RPM lacks what elfdeps derives from its program:"; printf '   %s\n' "${missing//$'\n'/$'\n   '}"; exit 1; }
  echo "   elfdeps derives $(wc -l <<<"$generated") requirements from NEEDED $(needed_libraries "$1" | tr '\n' ' ')and the RPM holds them all"
}
