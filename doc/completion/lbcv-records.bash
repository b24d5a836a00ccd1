# Bash completion for lbcv-records, installed as bash-completion/completions/lbcv-records:
# the command, then that command's options, auto after make's --length, the choices of tape's
# --labels, --code, --code-page and --compress, never after --expires, and file names.
_lbcv_records() {
  local word=${COMP_WORDS[COMP_CWORD]} previous=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  if ((COMP_CWORD == 1)); then
    mapfile -t COMPREPLY < <(compgen -W 'check show csv make tape tape-list tape-get --help --version' -- "$word")
    return 0
  fi
  local command=${COMP_WORDS[1]} options
  case $command in
    check | csv) options='--length' ;;
    show) options='--from --count --length' ;;
    make) options='--length --line-ends --lf --quiet --verbose' ;;
    tape)
      options='-o --output --records-per-block --block-size --labels --code --code-page --volume
               --owner --data-set --date --expires --compress --chunk-size --sheet --quiet
               --verbose'
      ;;
    tape-get) options='--data-set --code-page' ;;
    tape-list) options='--json --code-page' ;;
    *) return 0 ;;
  esac
  # Past a "--" every word is a file name.
  local i
  for ((i = 2; i < COMP_CWORD; i++)); do
    if [[ ${COMP_WORDS[i]} == -- ]]; then
      mapfile -t COMPREPLY < <(compgen -f -- "$word")
      return 0
    fi
  done
  case $previous in
    --length)
      [[ $command == make ]] && mapfile -t COMPREPLY < <(compgen -W 'auto' -- "$word")
      return 0
      ;;
    --labels) mapfile -t COMPREPLY < <(compgen -W 'ibm ansi none' -- "$word"); return 0 ;;
    --code) mapfile -t COMPREPLY < <(compgen -W 'ebcdic ascii' -- "$word"); return 0 ;;
    --code-page)
      mapfile -t COMPREPLY < <(compgen -W 'IBM037 IBM1047 IBM500 IBM273 IBM277 IBM278 IBM280
        IBM284 IBM297 IBM871' -- "$word")
      return 0
      ;;
    --expires) mapfile -t COMPREPLY < <(compgen -W 'never' -- "$word"); return 0 ;;
    --compress) mapfile -t COMPREPLY < <(compgen -W 'zlib bzip2 none' -- "$word"); return 0 ;;
    --from | --count | --records-per-block | --block-size | --volume | --owner | --data-set | \
      --date | --chunk-size)
      return 0
      ;;
  esac
  if [[ $word == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$word")
  else
    mapfile -t COMPREPLY < <(compgen -f -- "$word")
  fi
}
complete -o filenames -F _lbcv_records lbcv-records
