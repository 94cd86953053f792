# shellcheck shell=bash disable=SC2034,SC2154 # its names are the checkers', after .ci/lib.sh's
# What the checkers of a release's packages share, one checker a kind of
# package in this folder. Each is run as
#   tests/packaging/release/KIND DIST TEST_BUILD
# against a release folder (a dist/), with TEST_BUILD a native build with
# the tests, whose version is the release's; tests/packaging/check-release
# runs them all. A checker sources this after .ci/lib.sh, then calls
# begin_release_check "$@".

# The folders, the version, a scratch folder that goes at the end, and
# the shared checks; it exits with the usage where the words are wrong.
begin_release_check() { # the checker's own words: DIST TEST_BUILD
  usage_words='DIST TEST_BUILD'
  [ $# -eq 2 ] || usage
  case $1$2 in -*) usage ;; esac
  # Both folders are the caller's, named from where it stands.
  dist=$(cd "$1" && pwd) || { echo "$0: no folder $1" >&2; exit 1; }
  QUESTIONNAIRE_TEST_BUILD=$(cd "$2" && pwd) || { echo "$0: no folder $2" >&2; exit 1; }
  export QUESTIONNAIRE_TEST_BUILD
  cd "$project_root" || exit 1
  # shellcheck source=tests/built.sh
  source tests/built.sh
  need_built "$QUESTIONNAIRE_TEST_BUILD" tests/program_tests tests/hostile_streams_tests
  # shellcheck source=tests/packaging/checks.sh
  source tests/packaging/checks.sh
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  version=$(packaging/release-fact "$QUESTIONNAIRE_TEST_BUILD" version)
}

# A package that must be in the release, named as it is said: its path is
# $dist/NAME.
package() { # the package's file name
  [ -f "$dist/$1" ] || { echo "missing from $dist: $1"; exit 1; }
  echo "-- $1"
}

# A check that cannot be made here is said, and written down where
# QUESTIONNAIRE_NOT_CHECKED names a file (check-release's list); in CI
# none may be off.
not_checked() { # what was not checked, and why
  if [ -n "${CI:-}" ]; then
    echo "not checked: $*; in CI no check may be off"
    exit 1
  fi
  echo "   SKIPPED: $*"
  echo "$*" >>"${QUESTIONNAIRE_NOT_CHECKED:-/dev/null}"
}

# What only root may do, done by root or in a user namespace as its root.
as_root=()
[ "$(id -u)" = 0 ] || as_root=(unshare --map-root-user)

# The end-to-end table against the words of a command.
table() {
  local log=$scratch/table.log status=0
  tests/end-to-end "$@" >"$log" 2>&1 || status=$?
  { grep -E '^\[  (PASSED|FAILED) ' "$log" || true; } | sed 's/^/   /'
  # A failure is shown whole: what was expected and what came, or, where
  # no test failed, the end of what the driver said.
  if [ $status -ne 0 ]; then
    if grep -q Failure "$log"; then
      sed -n '/Failure/,/^\[  FAILED/p' "$log" | head -n 80 | sed 's/^/   /'
    else
      tail -n 20 "$log" | sed 's/^/   /'
    fi
    echo "the end-to-end table against '$*' ended with status $status"
    exit 1
  fi
}

# A zip's files, without its folders, against those it must hold.
check_zip_listing() { # the zip, its top folder, then the files under it
  local zip=$1 top=$2 listing expected
  shift 2
  listing=$(cmake -E tar tf "$zip" | grep -v '/$' | sort)
  expected=$(printf "$top/%s\n" "$@" | sort)
  [ "$listing" = "$expected" ] || { echo "$zip holds:"; printf '%s\n' "$listing"; exit 1; }
}

# Every path in a root, with its mode and owner, but those under its
# package database (a folder the root names).
paths_in() { # the root, the database's folder in it
  (cd "$1" && find . -path "./${2#/}" -prune -o -printf '%M %u:%g %p\n' | sort)
}

# Packages are signed by whoever distributes them, and the project has no
# home page yet (so no URL, and a Source0 that is a bare file name): those
# findings of rpmlint are expected, any other fails.
check_rpmlint() { # an RPM or a source RPM
  local lint
  # rpmlint's 64 and 65 mean errors found, 66 its badness threshold passed.
  run_checker "64 65 66" rpmlint -c packaging/rpm/rpmlint.toml "$1"
  lint=$tool_out
  grep -E '^[^ ]+: [EW]: ' <<<"$lint" | sed 's/^/   /' || true
  ! grep -E '^[^ ]+: [EW]: ' <<<"$lint" |
    grep -vqE ': (E: no-signature|W: no-url-tag|W: invalid-url Source0: [^/ ]+\.tar\.gz)$' ||
    { echo "rpmlint rejects $1"; exit 1; }
}
