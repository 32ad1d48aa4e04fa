# bash completion for zorvmusic-cli                                    -*- shell-script -*-
# Installed as /usr/share/bash-completion/completions/zorvmusic-cli, where bash-completion finds it.

# The audio files zorvmusic-cli reads (and CUE sheets where a command takes them).
_zorvmusic_cli_audio='flac|alac|m4a|mp3|wav|wave|aiff|aif|aac|caf|ogg|oga|opus|wv|ape|tta|dsf|dff'

# Output devices as `zorvmusic-cli devices --json` lists them, of one kind (pulse or alsa) or both.
_zorvmusic_cli_devices()
{
    local kind=${1:-'[a-z]*'}
    timeout 3 zorvmusic-cli devices --json 2>/dev/null |
        sed -n "s/^{\"kind\":\"$kind\".*\"uid\":\"\([^\"]*\)\".*/\1/p"
}

_zorvmusic_cli()
{
    local cur prev words cword
    _init_completion -n := || return

    local commands='library scan duplicates authenticity loudness tags rename lyrics playlist demo play devices signal-path suite text log'
    if ((cword == 1)); then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi

    # The command, with its second word where it has one.
    local command=${words[1]}
    case $command in
        library | tags | lyrics | playlist | suite | log)
            if ((cword == 2)); then
                local subcommands
                case $command in
                    library) subcommands='stats' ;;
                    tags) subcommands='show streaminfo set from-filename' ;;
                    lyrics) subcommands='show at' ;;
                    playlist) subcommands='import export' ;;
                    suite) subcommands='send status' ;;
                    log) subcommands='tail' ;;
                esac
                COMPREPLY=($(compgen -W "$subcommands" -- "$cur"))
                return
            fi
            command+=" ${words[2]}"
            ;;
        devices)
            if ((cword == 2)) && [[ $cur != -* ]]; then
                COMPREPLY=($(compgen -W 'set-default set-rate' -- "$cur"))
                return
            fi
            [[ ${words[2]} == set-* ]] && command+=" ${words[2]}"
            ;;
    esac

    # The value of the option before the cursor. signal-path's --eq is a switch (its preset is --eq-preset).
    local option=$prev
    [[ $prev == --eq && $command != play ]] && option=
    case $option in
        --library-dir | --out | --relative-to)
            if [[ $command == 'playlist export' && $prev == --out ]]; then
                _filedir 'm3u8'
            else
                _filedir -d
            fi
            return
            ;;
        --output)
            COMPREPLY=($(compgen -W "pulse null auto $(_zorvmusic_cli_devices alsa)" -- "$cur"))
            __ltrim_colon_completions "$cur"
            return
            ;;
        --device)
            COMPREPLY=($(compgen -W "$(_zorvmusic_cli_devices)" -- "$cur"))
            __ltrim_colon_completions "$cur"
            return
            ;;
        --eq | --eq-preset)
            COMPREPLY=($(compgen -W 'flat audiophileWarm bassBoost vocalClarity studioMonitor classical electronic custom' -- "$cur"))
            return
            ;;
        --template)
            COMPREPLY=($(compgen -W 'trackArtistTitle trackTitle artistTitle' -- "$cur"))
            return
            ;;
        --level)
            COMPREPLY=($(compgen -W 'debug info warn error' -- "$cur"))
            return
            ;;
        --artwork)
            _filedir '@(jpg|jpeg|png|gif|webp|bmp)'
            return
            ;;
        --alsa | --tolerance | --preamp | --start | --track | --volume | --title | --artist | --album | \
            --album-artist | --genre | --year | --disc | --comment | --payload | --max-age | --lang | --tr | --limit)
            return # a value of the user's own
            ;;
    esac

    local options='' arguments=''
    case $command in
        'library stats') options='--library-dir' ;;
        scan) options='--library-dir --save --replace' arguments=folders ;;
        duplicates) options='--library-dir --no-hash --tolerance' arguments=folders ;;
        authenticity) options='--json --library-dir' arguments=audio ;;
        loudness) options='--album --json' arguments=audio ;;
        'tags show') options='--all' arguments=audio ;;
        'tags streaminfo') arguments=flac ;;
        'tags set')
            options='--title --artist --album --album-artist --genre --year --track --disc --comment --artwork --remove-artwork'
            arguments=audio+cue
            ;;
        'tags from-filename') arguments=audio ;;
        rename) options='--template' arguments=audio ;;
        'lyrics show' | 'lyrics at') arguments=lyrics ;;
        'playlist import') arguments=playlists ;;
        'playlist export') options='--out --relative-to' arguments=audio ;;
        demo) options='--out' ;;
        play)
            options='--output --dop --follow-rate --eq --preamp --no-gapless --start --track --volume'
            arguments=audio+cue
            ;;
        devices) options='--json --alsa' ;;
        'devices set-default' | 'devices set-rate')
            ((cword == 3)) && COMPREPLY=($(compgen -W "$(_zorvmusic_cli_devices pulse)" -- "$cur"))
            return
            ;;
        signal-path) options='--verify --device --eq --eq-preset --volume' arguments=audio ;;
        'suite send')
            options='--payload'
            [[ $cur != -* ]] && COMPREPLY=($(compgen -W 'musicTogglePlayPause musicNextTrack musicPreviousTrack musicSetVolume' -- "$cur"))
            ;;
        'suite status') options='--max-age' ;;
        text) options='--lang --tr' ;;
        'log tail') options='--level --limit' ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options --help" -- "$cur"))
        return
    fi
    case $arguments in
        folders) _filedir -d ;;
        audio) _filedir "@($_zorvmusic_cli_audio)" ;;
        audio+cue) _filedir "@($_zorvmusic_cli_audio|cue)" ;;
        flac) _filedir flac ;;
        lyrics) _filedir "@(lrc|$_zorvmusic_cli_audio)" ;;
        playlists) _filedir '@(m3u|m3u8)' ;;
    esac
} &&
    complete -F _zorvmusic_cli zorvmusic-cli

# ex: filetype=sh
