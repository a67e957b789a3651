# bash completion for orbitweave-explore: its options, the words of --view,
# --palette and --language, and folder names after --picture-dir.

_orbitweave_explore() {
  # The options, and those of them that take a value.
  local options=(--increment --link --points --view --palette --gamma --language --fullscreen --size
    --picture-dir --help -h --version)
  local valued=(--increment --points --view --palette --gamma --language --size --picture-dir)

  local cur prev words cword split
  _init_completion -s || return
  case $prev in
    --picture-dir)
      _filedir -d
      return
      ;;
    --view)
      COMPREPLY=($(compgen -W 'screen smooth density' -- "$cur"))
      return
      ;;
    --palette)
      COMPREPLY=($(compgen -W 'cyan fire ice grey' -- "$cur"))
      return
      ;;
    --language)
      COMPREPLY=($(compgen -W 'en nl' -- "$cur"))
      return
      ;;
  esac
  [[ " ${valued[*]} " == *" $prev "* ]] && return
  $split && return
  if [[ $cur == -* || -z $cur ]]; then
    COMPREPLY=($(compgen -W "${options[*]}" -- "$cur"))
  fi
} &&
  complete -F _orbitweave_explore orbitweave-explore
