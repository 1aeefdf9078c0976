#!/usr/bin/env bash
# Makes every sound of the app from recipes: music and effects with sox, the spoken names
# with espeak-ng. Usage: make-sounds.sh OUT_DIR NAMES_TSV
#        make-sounds.sh --print-speech NAMES_TSV   (number<TAB>what espeak-ng is given, per name)
#
# What each name is spoken from is speech.tsv beside NAMES_TSV (see content/NAMES.md).
# Writes OUT_DIR/{music,sfx,names,cheers,meanings}/*.ogg, OUT_DIR/clips.tsv (clip, file, seconds) and
# OUT_DIR/loudness.tsv (clip, LUFS, dBTP) for every spoken clip; it prints the loudness too.
# The loudness tool is the program in $LOUDNESS (tools/sounds/loudness, built by CMake).
# Only clips whose inputs changed are made again: OUT_DIR/.stamps keeps one hash per clip.
# With $SOUND_CACHE naming a folder, a clip made once is kept there under the hash of its inputs,
# and another build folder (debug, asan, release) copies it instead of making it again.
# The same inputs and tool versions give byte-identical files (sox -R fixes the noise seeds
# and the Ogg serial numbers).
set -euo pipefail
export LC_ALL=C.UTF-8

me=make-sounds
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
recipes=${SOUND_RECIPES:-$here/../../content/sounds}

die() {
  echo "$me: error: $*" >&2
  exit 1
}

# Every spoken clip (names, cheers, and any voice added later) stands at this integrated
# loudness (EBU R128), its true peak below the ceiling. The music sits well under the voice.
SPEECH_LUFS=-16
SPEECH_TRUE_PEAK=-1
SPEECH_LIMIT=-3.5 # what the limiter holds to: the encoder lifts a peak a little
MUSIC_LUFS=-23

# Runs sox, keeping its messages; a clip that clips is as much a failure as a sox error.
run_sox() {
  local clip=$1 log=$2
  shift 2
  if ! "$@" 2>>"$log"; then
    die "$1 failed while making $clip: $(tail -n 3 "$log" | tr '\n' ' ')"
  fi
  if grep -qi 'clipped' "$log"; then
    die "$1 clipped samples while making $clip: $(grep -i clipped "$log" | head -n 2 | tr '\n' ' ')"
  fi
}

# ---------------------------------------------------------------- one clip per call
# Synthesis always names its rate on the input side: a bare -n runs at 48 kHz and is
# resampled, which would stretch every length given in samples.

# Renders a tune recipe to a seamless stereo loop: notes and reverb that ring past the
# loop's end are folded back onto its start, so the seam is inaudible.
make_music() {
  local id=$1 dst=$2 work=$3 log=$3/log
  local recipe=$recipes/music/$id.tune
  awk -v rate=44100 -v out="$work" -f "$here/tune.awk" "$recipe" 2>>"$log" ||
    die "cannot read $recipe: $(tail -n 1 "$log")"

  local mix=() n g args reverb loop
  while read -r n g; do
    mapfile -t args <"$work/track_$n.args"
    run_sox "music/$id" "$log" sox -R -r 44100 -c 1 -n "$work/track_$n.sox" "${args[@]}"
    mix+=(-v "$g" "$work/track_$n.sox")
  done <"$work/tracks"
  ((${#mix[@]} >= 6)) || die "$recipe: a tune needs at least two tracks"
  mapfile -t reverb <"$work/reverb"
  loop=$(<"$work/loop")

  run_sox "music/$id" "$log" sox -R -m "${mix[@]}" "$work/dry.sox" highpass 30 pad 0 4
  run_sox "music/$id" "$log" sox -R "$work/dry.sox" "$work/wet.sox" channels 2 reverb "${reverb[@]}"
  run_sox "music/$id" "$log" sox -R "$work/wet.sox" "$work/body.sox" trim 0 "${loop}s"
  run_sox "music/$id" "$log" sox -R "$work/wet.sox" "$work/tail.sox" trim "${loop}s"
  run_sox "music/$id" "$log" sox -R -m -v 1 "$work/body.sox" -v 1 "$work/tail.sox" \
    "$work/loop.wav" gain -n -3
  local lufs
  read -r lufs _ < <(measure "$work/loop.wav")
  run_sox "music/$id" "$log" sox -R "$work/loop.wav" -C 3 "$dst" \
    gain "$(awk -v t="$MUSIC_LUFS" -v l="$lufs" 'BEGIN { printf "%.2f", t - l }')"
}

# An effect is a few layers (sox synth chains, each starting at its own time) mixed at
# 1/n each so that their sum cannot clip, then shaped by the recipe's post effects and normalised to its peak.
make_sfx() {
  local id=$1 dst=$2 work=$3 log=$3/log
  local recipe=$recipes/sfx/$id.sfx
  local word at peak=-3 i=0 mix=() post=() layer line=0
  while read -r word at rest || [[ -n $word ]]; do
    line=$((line + 1))
    [[ -z $word || $word == \#* ]] && continue
    [[ $rest == *[!A-Za-z0-9.,:%+#=\ -]* ]] && die "$recipe:$line: unexpected character"
    case $word in
      layer)
        i=$((i + 1))
        read -ra layer <<<"$rest"
        run_sox "sfx/$id" "$log" sox -R -r 44100 -c 1 -n "$work/layer_$i.sox" "${layer[@]}" pad "$at" 0
        mix+=("$work/layer_$i.sox")
        ;;
      post) read -ra post <<<"$at $rest" ;;
      peak) peak=$at ;;
      *) die "$recipe:$line: expected layer, post or peak, got '$word'" ;;
    esac
  done <"$recipe"
  ((i > 0)) || die "$recipe: no layers"
  if ((i == 1)); then mix=("$work/layer_1.sox"); else mix=(-m "${mix[@]}"); fi
  run_sox "sfx/$id" "$log" sox -R "${mix[@]}" "$work/mix.sox" "${post[@]}"
  # Trims what the reverb left below hearing and ends on silence, never on a cut.
  run_sox "sfx/$id" "$log" sox -R "$work/mix.sox" "$work/trim.sox" highpass 20 gain -n -1 \
    reverse silence 1 1s -60d reverse
  run_sox "sfx/$id" "$log" sox -R "$work/trim.sox" -C 5 "$dst" fade t 0 0 0.01 gain -n "$peak"
}

# Integrated loudness (LUFS) and true peak (dBTP) of a sound file: decoded and oversampled
# by sox, measured by the meter.
measure() {
  local channels
  channels=$(soxi -c "$1")
  sox "$1" -t f32 -r 192000 - | ASAN_OPTIONS=detect_leaks=0 "$LOUDNESS" measure 192000 "$channels"
}

# The one place a spoken clip is levelled: trims the silence around the voice (the clip starts
# 5 ms before it, so a tap is answered at once), brings it to SPEECH_LUFS with its true peak
# held under the ceiling by a look-ahead limiter, and encodes it; then measures what was
# written and keeps the figures for loudness.tsv. A clip that misses the target fails the build.
normalise_speech() {
  local clip=$1 raw=$2 dst=$3 work=$4 quality=$5 log=$4/log
  run_sox "$clip" "$log" sox -R "$raw" -r 22050 -c 1 -t f32 "$work/trim.f32" \
    highpass 70 silence 1 0.005 0.2% reverse silence 1 0.01 0.2% reverse pad 0.005 0.05
  ASAN_OPTIONS=detect_leaks=0 "$LOUDNESS" level 22050 "$SPEECH_LUFS" "$SPEECH_LIMIT" \
    <"$work/trim.f32" >"$work/level.f32" 2>>"$log" || die "the loudness tool failed on $clip"
  run_sox "$clip" "$log" sox -R -t f32 -r 22050 -c 1 "$work/level.f32" -C "$quality" "$dst"
  local lufs peak
  read -r lufs peak < <(measure "$dst")
  awk -v l="$lufs" -v p="$peak" -v t="$SPEECH_LUFS" -v c="$SPEECH_TRUE_PEAK" \
    'BEGIN { exit !(l >= t - 0.5 && l <= t + 0.5 && p < c) }' ||
    die "$clip came out at $lufs LUFS, true peak $peak dBTP (wanted $SPEECH_LUFS, under $SPEECH_TRUE_PEAK)"
  mkdir -p "$OUT/.loudness/${clip%%/*}"
  printf '%s\t%s\t%s\n' "$clip" "$lufs" "$peak" >"$OUT/.loudness/$clip"
}

# Speaks one name slowly from its line in speech.tsv.
make_names() {
  local id=$1 dst=$2 work=$3 log=$3/log
  local key value
  declare -A v=()
  while read -r key value _; do
    [[ -z $key || $key == \#* ]] || v[$key]=$value
  done <"$recipes/voice.conf"
  espeak-ng -v "${v[voice]}" -s "${v[speed]}" -p "${v[pitch]}" -g "${v[word_gap]}" -b 1 \
    -f "$WORK_DIR/text.$id" -w "$work/raw.wav" 2>>"$log" ||
    die "espeak-ng failed while making names/$id: $(tail -n 2 "$log")"
  normalise_speech "names/$id" "$work/raw.wav" "$dst" "$work" "${v[quality]}"
}

# Speaks one short phrase (a cheer) from its recipe: voice, speed, pitch and the text.
make_cheers() {
  local id=$1 dst=$2 work=$3 log=$3/log
  local recipe=$recipes/cheers/$id.say key value
  declare -A v=([speed]=150 [pitch]=60)
  while read -r key value || [[ -n $key ]]; do
    [[ -z $key || $key == \#* ]] || v[$key]=$value
  done <"$recipe"
  [[ -n ${v[voice]:-} && -n ${v[text]:-} ]] || die "$recipe: needs a voice and a text"
  printf '%s' "${v[text]}" >"$work/text"
  espeak-ng -v "${v[voice]}" -s "${v[speed]}" -p "${v[pitch]}" -b 1 -f "$work/text" \
    -w "$work/raw.wav" 2>>"$log" || die "espeak-ng failed while making cheers/$id: $(tail -n 2 "$log")"
  normalise_speech "cheers/$id" "$work/raw.wav" "$dst" "$work" 4
}

# Speaks one name's meaning in the app's language (en_NNN English, ms_NNN Malay), with the
# cheers' voices, levelled like every spoken clip.
make_meanings() {
  local id=$1 dst=$2 work=$3 log=$3/log voice=${1%%_*} speed=140
  [[ $voice == ms ]] && speed=130
  espeak-ng -v "$voice" -s "$speed" -p 70 -b 1 -f "$WORK_DIR/meaning.$id" -w "$work/raw.wav" \
    2>>"$log" || die "espeak-ng failed while making meanings/$id: $(tail -n 2 "$log")"
  normalise_speech "meanings/$id" "$work/raw.wav" "$dst" "$work" 4
}

# Child mode: makes one clip into its place, then records the hash of its inputs.
if [[ ${1:-} == --clip ]]; then
  group=$2 id=$3 index=$4 count=$5 hash=$6
  work=$WORK_DIR/$group.$id
  mkdir -p "$work" "$OUT/$group" "$OUT/.stamps/$group"
  : >"$work/log"
  tmp=$OUT/$group/.$id.tmp.ogg
  cached=${SOUND_CACHE:+$SOUND_CACHE/$hash} from=
  if [[ -n $cached && -s $cached.ogg ]]; then
    from=", kept from another build"
    : >"$WORK_DIR/kept.${group}_$id"
    cp -f "$cached.ogg" "$tmp"
    if [[ -f $cached.loudness ]]; then
      mkdir -p "$OUT/.loudness/$group"
      printf '%s\t%s\n' "$group/$id" "$(cat "$cached.loudness")" >"$OUT/.loudness/$group/$id"
    fi
  else
    "make_$group" "$id" "$tmp" "$work"
    [[ -s $tmp ]] || die "$group/$id came out empty"
    if [[ -n $cached ]]; then
      # Written aside and renamed, so that a build beside this one never copies half a clip.
      mkdir -p "$SOUND_CACHE"
      if [[ -f $OUT/.loudness/$group/$id ]]; then
        cut -f2- "$OUT/.loudness/$group/$id" >"$cached.loudness.$$"
        mv -f "$cached.loudness.$$" "$cached.loudness"
      fi
      cp -f "$tmp" "$cached.ogg.$$"
      mv -f "$cached.ogg.$$" "$cached.ogg"
    fi
  fi
  mv -f "$tmp" "$OUT/$group/$id.ogg"
  echo "$hash" >"$OUT/.stamps/$group/$id"
  rm -rf "$work"
  if [[ -f $OUT/.loudness/$group/$id ]]; then
    echo "[$group $index/$count] $id $(cut -f2 "$OUT/.loudness/$group/$id") LUFS, true peak" \
      "$(cut -f3 "$OUT/.loudness/$group/$id") dBTP$from"
  else
    echo "[$group $index/$count] $id${from/,/}"
  fi
  exit 0
fi

# Reads the names (number, transliteration) and what each is spoken from, speech.tsv beside
# them, into name_text[001..099]. Each speech row names its transliteration too, so that a row
# out of step with its name is caught here and not heard on the wrong card.
declare -A name_text=() meaning_text=()
read_names() {
  local names_tsv=$1 speech_tsv header number arabic translit speech line=1
  speech_tsv=$(dirname "$names_tsv")/speech.tsv
  [[ -f $names_tsv ]] || die "names file not found: $names_tsv"
  [[ -f $speech_tsv ]] || die "speech file not found: $speech_tsv"
  header=$(head -n 1 "$names_tsv" | tr -d '\r')
  [[ $header == $'number\tarabic\ttransliteration\tenglish\tmalay' ]] ||
    die "$names_tsv: unexpected header: $header"
  declare -A translit_of=()
  local english malay
  while IFS=$'\t' read -r number arabic translit english malay _; do
    line=$((line + 1))
    [[ -z $number && -z $arabic ]] && continue
    [[ $number =~ ^[0-9]+$ ]] && ((10#$number >= 1 && 10#$number <= 99)) ||
      die "$names_tsv:$line: number must be 1 to 99, got '$number'"
    [[ -n $arabic ]] || die "$names_tsv:$line: empty arabic text"
    [[ -z ${translit_of[$number]+x} ]] || die "$names_tsv:$line: name $number appears twice"
    translit_of[$number]=${translit%$'\r'}
    local mid
    mid=$(printf '%03d' "$((10#$number))")
    meaning_text[en_$mid]=$english
    meaning_text[ms_$mid]=${malay%$'\r'}
  done < <(tail -n +2 "$names_tsv")
  ((${#translit_of[@]} > 0)) || die "$names_tsv: no names"

  header=$(head -n 1 "$speech_tsv" | tr -d '\r')
  [[ $header == $'number\ttransliteration\tspeech' ]] ||
    die "$speech_tsv: unexpected header: $header"
  line=1
  while IFS=$'\t' read -r number translit speech; do
    line=$((line + 1))
    speech=${speech%$'\r'}
    [[ -z $number && -z $translit ]] && continue
    [[ -n ${translit_of[$number]+x} ]] || die "$speech_tsv:$line: no name numbered '$number'"
    [[ $translit == "${translit_of[$number]}" ]] ||
      die "$speech_tsv:$line: '$translit' is not name $number (${translit_of[$number]})"
    [[ -n $speech ]] || die "$speech_tsv:$line: empty speech"
    local id
    id=$(printf '%03d' "$((10#$number))")
    [[ -z ${name_text[$id]+x} ]] || die "$speech_tsv:$line: name $number appears twice"
    name_text[$id]=$speech
  done < <(tail -n +2 "$speech_tsv")
  for number in "${!translit_of[@]}"; do
    [[ -n ${name_text[$(printf '%03d' "$((10#$number))")]+x} ]] ||
      die "$speech_tsv: name $number (${translit_of[$number]}) has no speech"
  done
}

if [[ ${1:-} == --print-speech ]]; then
  (($# == 2)) || die "usage: $0 --print-speech NAMES_TSV"
  read_names "$2"
  for id in $(printf '%s\n' "${!name_text[@]}" | sort); do
    printf '%d\t%s\n' "$((10#$id))" "${name_text[$id]}"
  done
  exit 0
fi

# ---------------------------------------------------------------- the whole set

(($# == 2)) || die "usage: $0 OUT_DIR NAMES_TSV"
OUT=$1 names_tsv=$2

for tool in sox soxi espeak-ng awk sha256sum xargs; do
  command -v "$tool" >/dev/null || die "$tool is not installed (tools/install-deps.sh installs it)"
done
sox -h 2>/dev/null | grep -q 'FILE FORMATS:.* vorbis' ||
  die "sox cannot write Ogg Vorbis (install libsox-fmt-base)"
espeak-ng --voices=ar 2>/dev/null | grep -q ' sem/ar ' || die "espeak-ng has no Arabic voice (sem/ar)"
for voice in $(cat "$recipes"/cheers/*.say 2>/dev/null | awk '$1 == "voice" { print $2 }' | sort -u); do
  espeak-ng --voices="$voice" 2>/dev/null | grep -q "^ *[0-9]* *$voice " ||
    die "espeak-ng has no voice '$voice' for the cheers"
done
[[ -x ${LOUDNESS:-} ]] ||
  die "LOUDNESS must name the loudness tool (built from tools/sounds/loudness)"
[[ -d $recipes/music && -d $recipes/sfx && -f $recipes/voice.conf ]] ||
  die "sound recipes not found in $recipes"

mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
WORK_DIR=$(mktemp -d "${TMPDIR:-/tmp}/make-sounds.XXXXXX")
trap 'rm -rf "$WORK_DIR"; rm -f "$OUT"/*/.*.tmp.ogg' EXIT
export OUT WORK_DIR SOUND_RECIPES=$recipes LOUDNESS

hash_of() { sha256sum | cut -c1-64; }

# Tool versions belong to every clip's inputs: a new encoder makes new bytes. The loudness tool
# counts by its sources and compiler, not its binary: a debug, sanitized or optimised build of it
# writes the same bytes, so every build folder can share what one has made.
versions=$({
  echo "${LOUDNESS_COMPILER:-}"
  sox --version
  espeak-ng --version
  dpkg-query -W -f '${Package} ${Version}\n' libsox3 libsox-fmt-base libvorbisenc2 libogg0 \
    espeak-ng-data 2>/dev/null || true
})
base=$(cat "$here/make-sounds.sh" "$here/tune.awk" "$here"/loudness/*.{cpp,h} "$here/loudness/CMakeLists.txt" \
  <(echo "$versions") | hash_of)

read_names "$names_tsv"

# Lists every clip with the hash of its inputs; those whose stamp differs are made.
clips=()
todo=()
declare -A count=()
want() {
  local group=$1 id=$2 hash=$3
  clips+=("$group/$id")
  if [[ -f $OUT/$group/$id.ogg && $(cat "$OUT/.stamps/$group/$id" 2>/dev/null) == "$hash" ]]; then
    return
  fi
  count[$group]=$((${count[$group]:-0} + 1))
  todo+=("$group $id ${count[$group]} $hash")
}
for recipe in "$recipes"/music/*.tune; do
  id=$(basename "$recipe" .tune)
  want music "$id" "$(cat <(echo "$base") "$recipe" | hash_of)"
done
for recipe in "$recipes"/sfx/*.sfx; do
  id=$(basename "$recipe" .sfx)
  want sfx "$id" "$(cat <(echo "$base") "$recipe" | hash_of)"
done
for recipe in "$recipes"/cheers/*.say; do
  [[ -e $recipe ]] || continue
  id=$(basename "$recipe" .say)
  want cheers "$id" "$(cat <(echo "$base") "$recipe" | hash_of)"
done
voice_hash=$(cat <(echo "$base") "$recipes/voice.conf" | hash_of)
for id in $(printf '%s\n' "${!name_text[@]}" | sort); do
  printf '%s' "${name_text[$id]}" >"$WORK_DIR/text.$id"
  want names "$id" "$(printf '%s\n%s' "$voice_hash" "${name_text[$id]}" | hash_of)"
done

for id in $(printf '%s\n' "${!meaning_text[@]}" | sort); do
  printf '%s' "${meaning_text[$id]}" >"$WORK_DIR/meaning.$id"
  want meanings "$id" "$(printf '%s\n%s' "$base" "${meaning_text[$id]}" | hash_of)"
done

# Music first: each tune is the longest single job.
if ((${#todo[@]})); then
  printf '%s\n' "${todo[@]}" |
    awk -v music="${count[music]:-0}" -v sfx="${count[sfx]:-0}" -v names="${count[names]:-0}" \
      -v cheers="${count[cheers]:-0}" -v meanings="${count[meanings]:-0}" \
      '{ n = ($1 == "music") ? music : ($1 == "sfx") ? sfx : ($1 == "cheers") ? cheers : \
             ($1 == "meanings") ? meanings : names
         print $1, $2, $3, n, $4 }' |
    xargs -P "$(nproc)" -L 1 bash "$here/make-sounds.sh" --clip ||
    die "some clips failed (see the messages above)"
fi

# Clips no longer made (a name left the list, a recipe was removed) go, so the folder, and
# what is shipped from it, matches the manifest.
declare -A made=()
for c in "${clips[@]}"; do made[$c]=1; done
for f in "$OUT"/{music,sfx,names,cheers,meanings}/*.ogg; do
  [[ -e $f ]] || continue
  c=${f#"$OUT"/}
  c=${c%.ogg}
  [[ -n ${made[$c]+x} ]] || rm -f "$f" "$OUT/.stamps/$c" "$OUT/.loudness/$c"
done

files=()
for c in "${clips[@]}"; do files+=("$OUT/$c.ogg"); done
mapfile -t seconds < <(soxi -D "${files[@]}")
((${#seconds[@]} == ${#clips[@]})) || die "soxi could not read every clip"
{
  printf 'clip\tfile\tseconds\n'
  for i in "${!clips[@]}"; do
    printf '%s\t%s.ogg\t%.4f\n' "${clips[$i]}" "${clips[$i]}" "${seconds[$i]}"
  done
} >"$OUT/.clips.tsv.tmp"
mv -f "$OUT/.clips.tsv.tmp" "$OUT/clips.tsv"

# The loudness of every spoken clip, as measured when it was made.
spoken=()
for c in "${clips[@]}"; do
  [[ $c == names/* || $c == cheers/* || $c == meanings/* ]] || continue
  [[ -f $OUT/.loudness/$c ]] || die "$c has no loudness measured (remove $OUT/.stamps to remake it)"
  spoken+=("$OUT/.loudness/$c")
done
{
  printf 'clip\tlufs\tdbtp\n'
  cat "${spoken[@]}"
} >"$OUT/.loudness.tsv.tmp"
mv -f "$OUT/.loudness.tsv.tmp" "$OUT/loudness.tsv"
tail -n +2 "$OUT/loudness.tsv" | awk -F '\t' -v t="$SPEECH_LUFS" '
  NR == 1 { lo = hi = $2; peak = $3 }
  { if ($2 < lo) lo = $2; if ($2 > hi) hi = $2; if ($3 > peak) peak = $3 }
  END { printf "loudness: %d spoken clips at %.1f to %.1f LUFS (target %d), true peaks up to %.1f dBTP; each in loudness.tsv\n", NR, lo, hi, t, peak }'

bytes=$(cat "${files[@]}" | wc -c)
kept=$(find "$WORK_DIR" -maxdepth 1 -name 'kept.*' | wc -l)
echo "sounds: ${#clips[@]} clips, $((${#todo[@]} - kept)) made, $kept kept from another build," \
  "$((${#clips[@]} - ${#todo[@]})) unchanged," \
  "$(awk -v b="$bytes" 'BEGIN { printf "%.2f MB", b / 1048576 }') in $OUT"
