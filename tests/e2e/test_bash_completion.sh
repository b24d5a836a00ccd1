#!/usr/bin/env bash
# The bash completions: installed with cmake --install into a temporary prefix,
# loaded there by bash-completion's own loader as an interactive shell loads
# them, then the completions of typed command lines are compared with the
# expected words; and the options and commands offered are those that the
# programs' --help names.
set -euo pipefail
: "${LBCV_BUILD:?build tree}" "${LBCV:?lbcv}" "${LBCV_RECORDS:?lbcv-records}"

loader=/usr/share/bash-completion/bash_completion
if [[ ! -f $loader ]]; then
  echo "FAIL: $loader is missing (scripts/install-deps.sh installs bash-completion)" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

cmake --install "$LBCV_BUILD" --prefix "$work/prefix" > "$work/install.log"

# Files for the file name cases; a folder name with a blank in it.
mkdir -p "$work/files/lab folder"
touch "$work/files/labels.prn" "$work/files/labels.dat" "$work/files/other.txt"

# completions LINE...: for each LINE (the cursor at its end), the words that the
# installed completion offers, sorted and joined by commas, one line each.
completions() {
  (cd "$work/files" && XDG_DATA_DIRS=$work/prefix/share bash --norc --noprofile -s "$@") <<'EOF'
set -u
source /usr/share/bash-completion/bash_completion
for program in lbcv lbcv-records; do
  __load_completion "$program" || { echo "no completion loaded for $program"; exit 1; }
done
for line in "$@"; do
  read -ra COMP_WORDS <<< "$line"
  [[ $line == *' ' ]] && COMP_WORDS+=('')
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  registered=$(complete -p "${COMP_WORDS[0]}")
  [[ $registered =~ -F\ ([^ ]+) ]] || { echo "no completion function for ${COMP_WORDS[0]}"; exit 1; }
  COMPREPLY=()
  "${BASH_REMATCH[1]}" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" \
    "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd, -
done
EOF
}

# The command line typed | the words offered for its last word.
cases=(
  "lbcv |--help,--version,debug"
  "lbcv d|debug"
  "lbcv --v|--version"
  "lbcv debug |"
  "lbcv-records |--help,--version,check,csv,make,show,tape,tape-get,tape-list"
  "lbcv-records c|check,csv"
  "lbcv-records check --|--length"
  "lbcv-records show --|--count,--from,--length"
  "lbcv-records show --from |"
  "lbcv-records csv labels.dat --le|--length"
  "lbcv-records make --l|--length,--lf,--line-ends"
  "lbcv-records make --q|--quiet"
  "lbcv-records make --length |auto"
  "lbcv-records check --length |"
  "lbcv-records check lab|lab folder,labels.dat,labels.prn"
  "lbcv-records make --length auto labels.prn o|other.txt"
  "lbcv-records show -- --|"
  "lbcv-records list --|"
  "lbcv-records tape --la|--labels"
  "lbcv-records tape --labels |ansi,ibm,none"
  "lbcv-records tape --compress b|bzip2"
  "lbcv-records tape --q|--quiet"
  "lbcv-records tape --volume |"
  "lbcv-records tape-get --|--code-page,--data-set"
  "lbcv-records tape --code-page IBM27|IBM273,IBM277,IBM278"
  "lbcv-records tape --expires |never"
  "lbcv-records tape-list --|--code-page,--json"
  "lbcv-records tape --sh|--sheet"
)
lines=()
for case in "${cases[@]}"; do lines+=("${case%%|*}"); done
mapfile -t offered < <(completions "${lines[@]}")
((${#offered[@]} == ${#cases[@]})) || fail "completion runs gave ${#offered[@]} lines for ${#cases[@]} cases: ${offered[*]}"
for i in "${!cases[@]}"; do
  expected=${cases[i]#*|}
  [[ ${offered[i]-} == "$expected" ]] ||
    fail "'${lines[i]}': expected [$expected], offered [${offered[i]-}]"
done

# Every option that lbcv-records --help names is offered for some command, and
# no other; every command that it names is offered as the first word; and
# lbcv's two options.
mapfile -t per_command < <(completions "lbcv-records check --" "lbcv-records show --" \
  "lbcv-records csv --" "lbcv-records make --" "lbcv-records tape --" "lbcv-records tape-get --" \
  "lbcv-records tape-list --")
offered_options=$(tr ',' '\n' <<< "${per_command[*]}" | tr ' ' '\n' | grep . | LC_ALL=C sort -u)
help=$("$LBCV_RECORDS" --help)
named_options=$(grep -oE -- '--[a-z][a-z-]*' <<< "$help" | grep -vxE -- '--(help|version)' |
  LC_ALL=C sort -u)
[[ $offered_options == "$named_options" ]] ||
  fail "options: --help names [$(echo $named_options)], the completion offers [$(echo $offered_options)]"
named_commands=$(grep -oE 'lbcv-records [a-z][a-z-]*' <<< "$help" | cut -d' ' -f2 | LC_ALL=C sort -u | paste -sd, -)
offered_commands=$(completions "lbcv-records " | tr ',' '\n' | grep -v -- '^--' | paste -sd, -)
[[ $offered_commands == "$named_commands" ]] ||
  fail "commands: --help names [$named_commands], the completion offers [$offered_commands]"
lbcv_named=$("$LBCV" --help | grep -oE -- '--[a-z][a-z-]*' | LC_ALL=C sort -u | paste -sd, -)
lbcv_offered=$(completions "lbcv --")
[[ $lbcv_offered == "$lbcv_named" ]] ||
  fail "lbcv options: --help names [$lbcv_named], the completion offers [$lbcv_offered]"

if ((failures > 0)); then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "bash completion: ${#cases[@]} command lines completed as expected"
