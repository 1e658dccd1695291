#!/bin/sh
# The manual pages render without a single warning from groff, the formatter man uses, and each
# keeps the sections a reader looks for.
# Usage: man_pages_test.sh <folder of the pages>
set -u
folder=$1
status=0
for page in tambrix tambcfg; do
  file="$folder/$page.1"
  warnings=$(groff -man -ww -z "$file" 2>&1)
  if [ -n "$warnings" ]; then
    printf '%s: groff warns:\n%s\n' "$file" "$warnings"
    status=1
  fi
  sections="NAME|SYNOPSIS|DESCRIPTION|KEYS|FILES|ENVIRONMENT|EXIT STATUS|EXAMPLES|NOTES|SEE ALSO"
  [ "$page" = tambrix ] && sections="$sections|OPTIONS|HOT KEY"
  IFS='|'
  for section in $sections; do
    grep -qx "\.SH \"*$section\"*" "$file" || { echo "$file: no section $section"; status=1; }
  done
  unset IFS
done
exit $status
