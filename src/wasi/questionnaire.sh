#!/bin/sh
# Runs the questionnaire's WebAssembly module under node, with this
# process's standard streams: questionnaire.cjs, beside this script (its
# real path, when it is run through a link), does the work. Here a closed
# standard stream is kept closed: node opens /dev/null on any it finds
# closed, so a closed input would read as empty and a closed output would
# take every byte. Opened the wrong way round instead, the stream refuses
# each request, as a closed one does.
if ! (exec 3<&0) 2>/dev/null; then
  exec 0>/dev/null
fi
if ! (exec 3>&1) 2>/dev/null; then
  exec 1</dev/null
fi
self=$0
case $self in
  */*) ;;
  *) self=./$self ;;  # run as "sh questionnaire" from its own folder
esac
while [ -L "$self" ]; do
  target=$(readlink "$self")
  case $target in
    /*) self=$target ;;
    *) self=${self%/*}/$target ;;
  esac
done
# node is looked for without writing anything: where standard output
# takes nothing, a shell's own write to it would be retried for ever.
found=
save_ifs=$IFS
IFS=:
for folder in $PATH; do
  if [ -x "${folder:-.}/node" ]; then
    found=yes
    break
  fi
done
IFS=$save_ifs
if [ -z "$found" ]; then
  echo "questionnaire: this runs under node 18 or later, with WebAssembly, which is not installed" >&2
  exit 1
fi
exec node "${self%/*}/questionnaire.cjs"
