# Bash completion for lbcv, installed as bash-completion/completions/lbcv. lbcv
# reads one argument: debug mode (any word with a D in it), --help or --version.
_lbcv() {
  COMPREPLY=()
  ((COMP_CWORD == 1)) || return 0
  mapfile -t COMPREPLY < <(compgen -W 'debug --help --version' -- "${COMP_WORDS[1]}")
}
complete -F _lbcv lbcv
