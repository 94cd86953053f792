# shellcheck shell=bash disable=SC2034,SC2154 # its names are for, and job_dir from, the scripts that source it
# What the project's shell scripts share. Each sources it first, by its
# own place in the tree, so that it works from any folder:
#   # shellcheck source=.ci/lib.sh
#   source "$(dirname "$(readlink -f "$0")")/../.ci/lib.sh"
# It sets the strict mode, and a stop says where and why.
set -Eeuo pipefail
# shellcheck disable=SC2154 # a subshell's stop shows as its parent's command
trap 'stop_status=$?; [ "$BASHPID" != "$$" ] || echo "$0: stopped at line $LINENO, status $stop_status: $BASH_COMMAND" >&2' ERR

# The checkout this library belongs to.
project_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The refusal of arguments a script does not take: the script's usage
# (its words after the name, in usage_words) on standard error, with
# status 2; usage_because says first what was wrong.
usage() {
  echo "usage: $0 ${usage_words-}" >&2
  exit 2
}
usage_because() { # what was wrong
  echo "$0: $*" >&2
  usage
}
# The usage, unless each word names a file that is there: one that looks
# like an option is one nobody takes, and a check that read nothing would
# pass.
usage_unless_files() { # the words
  local file
  for file in "$@"; do
    case $file in -*) usage ;; esac
    [ -f "$file" ] || usage_because "no file $file"
  done
}

# Whether a Debian package is installed (unpacked alone is not).
installed() { [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = installed ]; }

# The answers of the standard run, and the last line the program then
# writes: the verdict for them, and the wait for the return key.
standard_answers=$'1\n1\n1\n2\n\n'
standard_last_line='This is the true, biblical Christian faith, objectively established by Jesus Christ Himself.  Hit return key to end programme.'
# The last line a command writes, carriage return dropped, when given the
# standard answers.
standard_run_last_line() { # the words of a command that runs the program
  printf '%s' "$standard_answers" | "$@" | tail -n 1 | tr -d '\r'
}

# Reads the table of machines (packaging/machines) by its columns' names:
# its first row names the columns, and each reader asks for those it
# needs, in the order it wants them, so that a column added or moved
# changes no reader. Prints a line a machine, its columns as named, one
# space between: every machine, or with --native the one built here (its
# qemu is -), or with --others the rest.
machine_columns() { # [--table FILE] [--native | --others] COLUMN...
  local table=$project_root/packaging/machines which=all
  while [ $# -gt 0 ]; do
    case $1 in
      --table)
        [ $# -ge 2 ] || { echo "machine_columns: --table needs a file" >&2; return 2; }
        table=$2
        shift 2
        ;;
      --native | --others)
        [ "$which" = all ] || { echo "machine_columns: --native or --others, not both" >&2; return 2; }
        which=${1#--}
        shift
        ;;
      -*) echo "machine_columns: no option $1" >&2; return 2 ;;
      *) break ;;
    esac
  done
  [ $# -gt 0 ] || { echo "machine_columns: name a column" >&2; return 2; }
  [ -f "$table" ] || { echo "machine_columns: no table $table" >&2; return 2; }
  awk -v which="$which" -v wanted="$*" -v table="$table" '
    /^#/ || NF == 0 { next }
    !named {
      for (i = 1; i <= NF; i++) column[$i] = i
      count = split(wanted, names, " ")
      for (j = 1; j <= count; j++)
        if (!(names[j] in column)) { print table ": no column " names[j] > "/dev/stderr"; failed = 2; exit }
      if (!("qemu" in column)) { print table ": no column qemu, which tells the native machine" > "/dev/stderr"; failed = 2; exit }
      named = 1
      next
    }
    which == "native" && $column["qemu"] != "-" { next }
    which == "others" && $column["qemu"] == "-" { next }
    {
      line = $column[names[1]]
      for (j = 2; j <= count; j++) line = line " " $column[names[j]]
      print line
      rows++
    }
    END {
      if (failed) exit failed
      if (!rows) { print table ": no machine" (which == "all" ? "" : " (" which ")") > "/dev/stderr"; exit 1 }
    }
  ' "$table"
}

# Work that mostly waits (on wine, on the mirrors) runs beside the work
# that uses the processors: a job is begun early, with its output kept,
# and whoever needs it waits for it and shows that output. Each job is a
# process group of its own, so that stop_jobs takes it along, and writes
# down its own status: by the time it is waited for, its process number
# may have been taken again, and the shell no longer knows. The command
# runs in a shell of its own, where a function's first failed step stops
# it. Jobs keep their logs in job_dir, which the caller makes.
declare -A job_pid=()
begin_job() { # a name, then the command
  local name=$1
  shift
  # shellcheck disable=SC2016 # the inner shell's own words
  setsid bash -c 'status=0; "${@:2}" || status=$?; echo "$status" >"$1"' job "${job_dir:?}/$name.status" "$@" \
    >"$job_dir/$name.log" 2>&1 </dev/null &
  job_pid[$name]=$!
}
finish_job() { # a name: its output, then its status (1 unless it was 0)
  local name=$1 status
  wait "${job_pid[$name]}" 2>/dev/null || true
  unset "job_pid[$name]"
  status=$(cat "$job_dir/$name.status" 2>/dev/null) || status="unknown: it wrote none"
  cat "$job_dir/$name.log"
  [ "$status" = 0 ] || { echo "   $name ended with status $status"; return 1; }
}
stop_jobs() {
  local name
  for name in "${!job_pid[@]}"; do
    kill -TERM -- "-${job_pid[$name]}" 2>/dev/null || true
    wait "${job_pid[$name]}" 2>/dev/null || true
  done
}
