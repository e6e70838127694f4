# bash completion for liturgy(1)                             -*- shell-script -*-
# Stands alone: needs no helper of the bash-completion package.

_liturgy()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()

    # "--style=d" arrives as "--style" "=" "d" when = breaks words (bash's
    # default), as one word otherwise; then the answers keep "--style=".
    local option= prefix=
    if [[ $cur == --*=* ]]; then
        option=${cur%%=*}
        prefix=$option=
        cur=${cur#*=}
    elif [[ $cur == = ]] && ((COMP_CWORD > 1)); then
        option=$prev
        cur=
    elif [[ $prev == = ]] && ((COMP_CWORD > 2)); then
        option=${COMP_WORDS[COMP_CWORD - 2]}
    elif [[ $prev == --* ]]; then
        option=$prev
    fi

    # The command is the first word; the options follow it.
    if ((COMP_CWORD <= 1)); then
        COMPREPLY=($(compgen -W 'rows ics sync --help --version' -- "$cur"))
        return 0
    fi
    local command=${COMP_WORDS[1]} i
    [[ $command == rows || $command == ics || $command == sync ]] || return 0

    # The terminal program's rows have no --non-catholic: the two are not
    # offered together. The last --style counts.
    local style= noncatholic= word
    for ((i = 2; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ $word == --non-catholic ]]; then
            noncatholic=1
        elif [[ $word == --style=* ]]; then
            style=${word#*=}
        elif [[ $word == --style ]]; then
            ((i + 1 < COMP_CWORD)) && [[ ${COMP_WORDS[i + 1]} == = ]] && ((i++))
            ((i + 1 < COMP_CWORD)) && style=${COMP_WORDS[i + 1]}
        fi
    done

    local IFS=$'\n'
    case $option in
        --style)
            local styles=$'win\ndos'
            [[ $noncatholic ]] && styles=win
            [[ $command == rows ]] && COMPREPLY=($(compgen -P "$prefix" -W "$styles" -- "$cur"))
            return 0 ;;
        --format)
            [[ $command == rows ]] && COMPREPLY=($(compgen -P "$prefix" -W $'text\ncsv\njson' -- "$cur"))
            return 0 ;;
        --calendar)
            COMPREPLY=($(compgen -P "$prefix" -W $'cz\ncechy\nmorava\npraha\nlitomerice\nhradec\nbudejovice\nplzen\nbrno\nolomouc\nostrava\ngeneral' -- "$cur"))
            return 0 ;;
        --dir)
            COMPREPLY=($(compgen -P "$prefix" -d -- "$cur"))
            compopt -o filenames 2>/dev/null
            return 0 ;;
        --from)
            COMPREPLY=($(compgen -P "$prefix" -W "$(date +%Y-%m-%d 2>/dev/null)" -- "$cur"))
            return 0 ;;
        --cacert)
            COMPREPLY=($(compgen -P "$prefix" -f -- "$cur"))
            compopt -o filenames 2>/dev/null
            return 0 ;;
        --days|--server|--user|--timeout)
            return 0 ;;
    esac
    IFS=$' \t\n'

    local options
    if [[ $command == sync ]]; then
        options='--server --user --cacert --calendar --dir --timeout --help'
    elif [[ $command == ics ]]; then
        options='--from --days --dir --non-catholic --marked-only --calendar --help'
    else
        options='--from --days --style --non-catholic --dir --format --calendar --help'
        [[ $style == dos ]] && options=${options/ --non-catholic/}
    fi
    # Each option once.
    local given=
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]%%=*}
        [[ $word == --* ]] && given+=" $word "
    done
    local candidates= o
    for o in $options; do
        [[ $given == *" $o "* ]] || candidates+=" $o"
    done
    COMPREPLY=($(compgen -W "$candidates" -- "$cur"))
    return 0
}
complete -F _liturgy liturgy
