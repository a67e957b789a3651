# bash completion for orbitweave-render: its options, file names after
# --output (PNG), --animation (GIF), --svg and --pdf, en and nl after --language.

_orbitweave_render() {
  # The options, and those of them that take a value. A new option goes here,
  # and into the case below when its value is a file or a word of a list.
  local options=(--increment --link --points --language --output --animation --frames --jobs
    --sheet --columns --print-size --svg --pdf --no-text --dot-radius --density --palette --gamma --smooth
    --help -h --version)
  local valued=(--increment --points --language --output --animation --frames --jobs
    --sheet --columns --print-size --svg --pdf --dot-radius --palette --gamma)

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
    --svg)
      _filedir svg
      return
      ;;
    --pdf)
      _filedir pdf
      return
      ;;
    --language)
      COMPREPLY=($(compgen -W 'en nl' -- "$cur"))
      return
      ;;
    --palette)
      COMPREPLY=($(compgen -W 'cyan fire ice grey' -- "$cur"))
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
