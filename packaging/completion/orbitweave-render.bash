# bash completion for orbitweave-render: its options, file names after
# --output (PNG) and --animation (GIF), en and nl after --language.

_orbitweave_render() {
  # The options, and those of them that take a value. A new option goes here,
  # and into the case below when its value is a file or a word of a list.
  local options=(--increment --link --points --language --output --animation --frames --jobs --help -h --version)
  local valued=(--increment --points --language --output --animation --frames --jobs)

  local cur prev words cword split
  _init_completion -s || return
  case $prev in
    --output)
      _filedir png
      [[ -z $cur ]] && COMPREPLY+=(-)  # standard output
      return
      ;;
    --animation)
      _filedir gif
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
  complete -F _orbitweave_render orbitweave-render
