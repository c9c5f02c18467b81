#!/bin/sh
# Sample service of kestal: answers the request STATUS with a short text file.
# kestal starts it directly (no shell reads the arguments) with:
#   $1 caller address   $2 task   $3 response list   $4 caller name ("_" for blanks)
#   $5 our address      $6 session password (only when the call has one; not used here)
# A line appended to the response list sends a file. KESTAL_TEMPMARK holds the mark the
# configured mailer reads for "delete once sent" ("-" for binkd, "^" otherwise), and
# KESTAL_KEEPMARK the one for a file that stays; kestal takes out lines whose mark the
# mailer does not know.
set -eu
file=$(mktemp "$PWD/out/status.XXXXXX")
{
  printf 'Status der Sample-Box %s fuer %s (%s), Task %s\r\n' "$5" "$4" "$1" "$2"
  printf 'Alles in Ordnung.\r\n'
} > "$file"
printf '%s%s\n' "${KESTAL_TEMPMARK-^}" "$file" >> "$3"
