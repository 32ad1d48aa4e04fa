# fish completion for zorvmusic-cli
# Installed as /usr/share/fish/vendor_completions.d/zorvmusic-cli.fish, where fish finds it.

set -l audio flac alac m4a mp3 wav wave aiff aif aac caf ogg oga opus wv ape tta dsf dff

# True when the words typed so far (after the program) begin with the given ones.
function __zorvmusic_cli_is
    set -l typed (commandline -opc)[2..-1]
    test (count $typed) -ge (count $argv); or return 1
    for i in (seq (count $argv))
        test "$typed[$i]" = "$argv[$i]"; or return 1
    end
end

# True while the command's word (and its second word, for those that have one) is still to be typed.
function __zorvmusic_cli_needs_command
    set -l typed (commandline -opc)[2..-1]
    test (count $typed) -eq 0
end

function __zorvmusic_cli_needs_subcommand --argument-names command
    set -l typed (commandline -opc)[2..-1]
    test (count $typed) -eq 1 -a "$typed[1]" = "$command"
end

# Output devices as `zorvmusic-cli devices --json` lists them, of one kind (pulse or alsa) or both.
function __zorvmusic_cli_devices --argument-names kind
    test -n "$kind"; or set kind '[a-z]*'
    timeout 3 zorvmusic-cli devices --json 2>/dev/null | sed -n "s/^{\"kind\":\"$kind\".*\"uid\":\"\([^\"]*\)\".*/\1/p"
end

# Files with one of the given extensions, and folders to go into.
function __zorvmusic_cli_files
    set -l token (commandline -ct)
    for path in $token*
        if test -d "$path"
            echo "$path/"
        else
            set -l extension (string lower -- (string match -r '[^.]*$' -- "$path"))
            contains -- "$extension" $argv; and echo "$path"
        end
    end
end

set -l c zorvmusic-cli
complete -c $c -f
complete -c $c -n __zorvmusic_cli_needs_command -l help -d 'Print the usage'
complete -c $c -n __zorvmusic_cli_needs_command -l version -d 'Print the version'
complete -c $c -n 'not __zorvmusic_cli_needs_command' -l help -d "Print the command's usage"

complete -c $c -n __zorvmusic_cli_needs_command -a library -d 'The stored library'
complete -c $c -n __zorvmusic_cli_needs_command -a scan -d 'Scan folders, print each track'
complete -c $c -n __zorvmusic_cli_needs_command -a duplicates -d 'Find duplicate tracks'
complete -c $c -n __zorvmusic_cli_needs_command -a authenticity -d 'Judge whether lossless files are genuine'
complete -c $c -n __zorvmusic_cli_needs_command -a loudness -d 'Measure loudness and ReplayGain gains'
complete -c $c -n __zorvmusic_cli_needs_command -a tags -d 'Show and change tags'
complete -c $c -n __zorvmusic_cli_needs_command -a rename -d 'Rename files after their tags'
complete -c $c -n __zorvmusic_cli_needs_command -a lyrics -d 'Synced lyrics'
complete -c $c -n __zorvmusic_cli_needs_command -a playlist -d 'M3U playlists'
complete -c $c -n __zorvmusic_cli_needs_command -a demo -d 'Write the demo track'
complete -c $c -n __zorvmusic_cli_needs_command -a play -d 'Play files as a queue'
complete -c $c -n __zorvmusic_cli_needs_command -a devices -d 'Output devices'
complete -c $c -n __zorvmusic_cli_needs_command -a signal-path -d 'Judge or prove the signal path'
complete -c $c -n __zorvmusic_cli_needs_command -a suite -d 'The running application'
complete -c $c -n __zorvmusic_cli_needs_command -a text -d 'Text as the application shows it'
complete -c $c -n __zorvmusic_cli_needs_command -a log -d 'The application log'

complete -c $c -n '__zorvmusic_cli_needs_subcommand library' -a stats -d 'Counts of the stored library'
complete -c $c -n '__zorvmusic_cli_needs_subcommand tags' -a show -d "Print each file's tags"
complete -c $c -n '__zorvmusic_cli_needs_subcommand tags' -a streaminfo -d "A FLAC file's stream"
complete -c $c -n '__zorvmusic_cli_needs_subcommand tags' -a set -d 'Change tags'
complete -c $c -n '__zorvmusic_cli_needs_subcommand tags' -a from-filename -d 'Tags a file name suggests'
complete -c $c -n '__zorvmusic_cli_needs_subcommand lyrics' -a show -d 'Print parsed lyrics'
complete -c $c -n '__zorvmusic_cli_needs_subcommand lyrics' -a at -d 'The line sung at a time'
complete -c $c -n '__zorvmusic_cli_needs_subcommand playlist' -a import -d 'Print the entries of a playlist'
complete -c $c -n '__zorvmusic_cli_needs_subcommand playlist' -a export -d 'Write a playlist'
complete -c $c -n '__zorvmusic_cli_needs_subcommand devices' -a set-default -d 'Make a device the default output'
complete -c $c -n '__zorvmusic_cli_needs_subcommand devices' -a set-rate -d "Lock a device's sample rate"
complete -c $c -n '__zorvmusic_cli_needs_subcommand suite' -a send -d 'Send a music command'
complete -c $c -n '__zorvmusic_cli_needs_subcommand suite' -a status -d 'Print the live status'
complete -c $c -n '__zorvmusic_cli_needs_subcommand log' -a tail -d 'The newest records'

# Options and arguments of each command.
complete -c $c -n '__zorvmusic_cli_is library stats; or __zorvmusic_cli_is scan; or __zorvmusic_cli_is duplicates; or __zorvmusic_cli_is authenticity' \
    -l library-dir -x -a '(__fish_complete_directories)' -d 'Folder holding library.json'
complete -c $c -n '__zorvmusic_cli_is scan' -l save -d 'Add and update the tracks found in the library'
complete -c $c -n '__zorvmusic_cli_is scan' -l replace -d "With --save: the found tracks become the library's only ones"
complete -c $c -n '__zorvmusic_cli_is scan; or __zorvmusic_cli_is duplicates' -a '(__fish_complete_directories)'
complete -c $c -n '__zorvmusic_cli_is duplicates' -l no-hash -d 'Skip the byte-identical pass'
complete -c $c -n '__zorvmusic_cli_is duplicates' -l tolerance -x -d 'Largest length difference, in seconds'
complete -c $c -n '__zorvmusic_cli_is authenticity' -l json -d 'One JSON object per file'
complete -c $c -n '__zorvmusic_cli_is loudness' -l album -d 'Also measure the files as one album'
complete -c $c -n '__zorvmusic_cli_is loudness' -l json -d 'One JSON object per file'
complete -c $c -n '__zorvmusic_cli_is tags show' -l all -d 'Also every frame, comment and block'
complete -c $c -n '__zorvmusic_cli_is tags streaminfo' -a '(__zorvmusic_cli_files flac)'
for option in title artist album album-artist genre year track disc comment
    complete -c $c -n '__zorvmusic_cli_is tags set' -l $option -x -d "The $option (empty: remove)"
end
complete -c $c -n '__zorvmusic_cli_is tags set' -l artwork -r -F -d 'Image file to embed'
complete -c $c -n '__zorvmusic_cli_is tags set' -l remove-artwork -d 'Remove the embedded artwork'
complete -c $c -n '__zorvmusic_cli_is rename' -l template -x -a 'trackArtistTitle trackTitle artistTitle' -d 'How files are named'
complete -c $c -n '__zorvmusic_cli_is playlist import' -a '(__zorvmusic_cli_files m3u m3u8)'
complete -c $c -n '__zorvmusic_cli_is playlist export' -l out -r -F -d 'Playlist file to write'
complete -c $c -n '__zorvmusic_cli_is playlist export' -l relative-to -x -a '(__fish_complete_directories)' -d 'Write paths relative to this folder'
complete -c $c -n '__zorvmusic_cli_is demo' -l out -x -a '(__fish_complete_directories)' -d 'Folder to write the demo track into'
complete -c $c -n '__zorvmusic_cli_is play' -l output -x -a '(printf "%s\n" pulse null auto; __zorvmusic_cli_devices alsa)' -d 'Where the sound goes'
complete -c $c -n '__zorvmusic_cli_is play' -l dop -d 'DSD over PCM to a DoP-capable DAC'
complete -c $c -n '__zorvmusic_cli_is play' -l follow-rate -d "On PipeWire, run at each file's rate"
complete -c $c -n '__zorvmusic_cli_is play' -l eq -x -a 'flat audiophileWarm bassBoost vocalClarity studioMonitor classical electronic custom' -d 'Equaliser preset'
complete -c $c -n '__zorvmusic_cli_is play' -l preamp -x -d 'Equaliser pre-amplification in dB'
complete -c $c -n '__zorvmusic_cli_is play' -l no-gapless -d 'Start every file on its own'
complete -c $c -n '__zorvmusic_cli_is play' -l start -x -d 'Start the first file at this second'
complete -c $c -n '__zorvmusic_cli_is play' -l track -x -d "Only track N of each file's CUE sheet"
complete -c $c -n '__zorvmusic_cli_is play; or __zorvmusic_cli_is signal-path' -l volume -x -d 'Volume 0…1'
complete -c $c -n '__zorvmusic_cli_is devices; and not __zorvmusic_cli_is devices set-default; and not __zorvmusic_cli_is devices set-rate' -l json -d 'One JSON object per device'
complete -c $c -n '__zorvmusic_cli_is devices; and not __zorvmusic_cli_is devices set-default; and not __zorvmusic_cli_is devices set-rate' -l alsa -x -d 'Also describe this ALSA PCM'
complete -c $c -n '__zorvmusic_cli_is devices set-default; or __zorvmusic_cli_is devices set-rate' -a '(__zorvmusic_cli_devices pulse)'
complete -c $c -n '__zorvmusic_cli_is signal-path' -l verify -d 'Prove it by playing'
complete -c $c -n '__zorvmusic_cli_is signal-path' -l device -x -a '(__zorvmusic_cli_devices)' -d 'The output to judge'
complete -c $c -n '__zorvmusic_cli_is signal-path' -l eq -d 'Judge with the equaliser on'
complete -c $c -n '__zorvmusic_cli_is signal-path' -l eq-preset -x -a 'flat audiophileWarm bassBoost vocalClarity studioMonitor classical electronic custom' -d 'Preset --verify plays with'
complete -c $c -n '__zorvmusic_cli_is suite send' -a 'musicTogglePlayPause musicNextTrack musicPreviousTrack musicSetVolume'
complete -c $c -n '__zorvmusic_cli_is suite send' -l payload -x -d "musicSetVolume's volume 0…1"
complete -c $c -n '__zorvmusic_cli_is suite status' -l max-age -x -d 'Oldest record shown, in seconds'
complete -c $c -n '__zorvmusic_cli_is text' -l lang -x -d 'Language code or tag'
complete -c $c -n '__zorvmusic_cli_is text' -l tr -x -d 'The Turkish form of the text'
complete -c $c -n '__zorvmusic_cli_is log tail' -l level -x -a 'debug info warn error' -d 'Lowest level shown'
complete -c $c -n '__zorvmusic_cli_is log tail' -l limit -x -d 'Number of records'

# The files each command reads.
complete -c $c -n '__zorvmusic_cli_is authenticity; or __zorvmusic_cli_is loudness; or __zorvmusic_cli_is tags show; or __zorvmusic_cli_is tags from-filename; or __zorvmusic_cli_is rename; or __zorvmusic_cli_is playlist export; or __zorvmusic_cli_is signal-path' \
    -a "(__zorvmusic_cli_files $audio)"
complete -c $c -n '__zorvmusic_cli_is tags set; or __zorvmusic_cli_is play' -a "(__zorvmusic_cli_files $audio cue)"
complete -c $c -n '__zorvmusic_cli_is lyrics show; or __zorvmusic_cli_is lyrics at' -a "(__zorvmusic_cli_files lrc $audio)"
