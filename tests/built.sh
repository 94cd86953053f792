# shellcheck shell=bash
# Whether a build folder holds what a driver is about to run, said before
# any test starts, with the preset that builds it. Source it from the
# project's root.

# The preset whose binaryDir is a folder (build/ is default's,
# build-NAME/ is NAME's), where CMakePresets.json or a file it includes has it.
preset_of() {
  local name=${1%/} preset
  name=${name##*/}
  case $name in
    build) preset=default ;;
    build-*) preset=${name#build-} ;;
    *) return 1 ;;
  esac
  grep -q "^ *\"name\": \"$preset\"" CMakePresets.json cmake/*-presets.json || return 1
  echo "$preset"
}

# Exits with status 1, naming every file of the folder that is missing or
# cannot be run, and how to build it.
need_built() { # folder, then the files in it that must be executable
  local folder=$1 file missing=() preset
  shift
  for file in "$@"; do
    [ -x "${folder%/}/$file" ] || missing+=("${folder%/}/$file")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  for file in "${missing[@]}"; do
    echo "$0: $file is not built" >&2
  done
  if preset=$(preset_of "$folder"); then
    echo "$0: build it with: cmake --preset $preset && cmake --build --preset $preset" >&2
  else
    echo "$0: no preset builds $folder" >&2
  fi
  exit 1
}

# Exits with status 1 unless the command's words run the program to its
# end on an empty input, as every run of it ends: with status 0 and output;
# then each word that names a path which is not here is named too, with
# the preset that builds it.
need_running() { # the words of a command that runs the program
  local word out status=0 preset
  out=$("$@" </dev/null 2>&1) || status=$?
  [ $status -eq 0 ] && [ -n "$out" ] && return 0
  echo "$0: the program does not run: '$*' on an empty input ended with status $status and said:" >&2
  printf '%s\n' "${out:-(nothing)}" | tail -n 5 | sed 's/^/   /' >&2
  for word in "$@"; do
    if [[ $word == */* ]] && [ ! -e "$word" ]; then
      echo "$0: there is no $word here" >&2
      if preset=$(preset_of "$(dirname "$word")"); then
        echo "$0: build it with: cmake --preset $preset && cmake --build --preset $preset" >&2
      fi
    fi
  done
  exit 1
}
