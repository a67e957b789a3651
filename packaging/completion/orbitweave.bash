# bash completion for orbitweave and baanweving: their options, and folder
# names after --screenshot-dir. Installed as orbitweave and as baanweving,
# where bash-completion loads it when either name is first completed.

_orbitweave() {
  # The options, and those of them that take a value.
  local options=(--fullscreen --scale --screenshot-dir --points-per-second --help -h --version)
  local valued=(--scale --screenshot-dir --points-per-second)

  local cur prev words cword split
  _init_completion -s || return
  case $prev in
    --screenshot-dir)
      _filedir -d
      return
      ;;
  esac
  # A number after the others: nothing to offer.
  [[ " ${valued[*]} " == *" $prev "* ]] && return
  $split && return
  if [[ $cur == -* || -z $cur ]]; then
    COMPREPLY=($(compgen -W "${options[*]}" -- "$cur"))
  fi
} &&
  complete -F _orbitweave orbitweave baanweving
