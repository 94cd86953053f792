#!/bin/sh
# Runs the questionnaire's WebAssembly module under node, with this
# process's standard streams: questionnaire.cjs, beside this script, does
# the work. Here a closed standard stream is kept closed: node opens
# /dev/null on any it finds closed, so a closed input would read as empty
# and a closed output would take every byte. Opened the wrong way round
# instead, the stream refuses each request, as a closed one does.
if ! (exec 3<&0) 2>/dev/null; then
  exec 0>/dev/null
fi
if ! (exec 3>&1) 2>/dev/null; then
  exec 1</dev/null
fi
case $0 in
  */*) here=${0%/*} ;;
  *) here=. ;;  # run as "sh questionnaire" from its own folder
esac
exec node "$here/questionnaire.cjs"
