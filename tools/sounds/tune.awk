# Turns a tune recipe (content/sounds/music/*.tune) into sox argument lists.
#
# Usage: awk -v rate=44100 -v out=DIR -f tune.awk RECIPE
#
# Writes into DIR:
#   track_N.args  effect chains for one mono track, one argument a line, joined by ":"
#                 so that a single sox run renders and concatenates every note of the track
#   tracks        one line per track: "N GAIN" (linear gain of its voice)
#   loop          the loop length in samples
#   reverb        the sox reverb arguments, one a line
#
# Notes that ring into each other cannot share a track (sox concatenates chains), so a
# voice spreads its notes over as many tracks as the overlap needs.

function fail(msg) {
  if (FNR) printf "%s:%d: %s\n", FILENAME, FNR, msg > "/dev/stderr"
  else printf "%s: %s\n", FILENAME, msg > "/dev/stderr"
  failed = 1
  exit 1
}

function hz(name,    m, letter, acc, oct, semi) {
  if (name !~ /^[A-G](#|b)?[0-8]$/) fail("not a note: " name)
  letter = substr(name, 1, 1)
  semi = index("C D EF G A B", letter) - 1
  acc = substr(name, 2, 1)
  if (acc == "#") semi++
  if (acc == "b") semi--
  oct = substr(name, length(name), 1) + 0
  m = 12 * (oct + 1) + semi
  return 440 * exp(log(2) * (m - 69) / 12)
}

function samples(seconds) { return int(seconds * rate + 0.5) }

function arg(track, a) { print a > (out "/track_" track ".args") }

# Appends one note to a free track of voice v (or a new one) at sample `at`.
function place(v, at, len, chord,    t, k, gap, n, tones, i, f, attack, release) {
  t = 0
  for (k = 1; k <= ntrack[v]; k++) {
    if (cursor[v, k] <= at) { t = track_id[v, k]; break }
  }
  if (!t) {
    k = ++ntrack[v]
    t = ++tracks
    track_id[v, k] = t
    cursor[v, k] = 0
    print t, gain[v] > (out "/tracks")
  } else {
    arg(t, ":")
  }
  gap = at - cursor[v, k]
  cursor[v, k] = at + len
  n = split(chord, tones, "+")
  timbre = kind[v]

  if (timbre == "bell") {
    # Soft chime: fundamental with two quiet harmonics and an exponential-like decay.
    if (n != 1) fail("a bell plays one note at a time: " chord)
    f = hz(tones[1])
    arg(t, "channels"); arg(t, 3)
    arg(t, "synth"); arg(t, len "s")
    arg(t, "sine"); arg(t, f); arg(t, "sine"); arg(t, 2 * f); arg(t, "sine"); arg(t, 3 * f)
    arg(t, "remix"); arg(t, "1v0.7,2v0.2,3v0.06")
    arg(t, "fade"); arg(t, "l"); arg(t, samples(0.008) "s"); arg(t, len "s"); arg(t, (len - samples(0.008)) "s")
  } else if (timbre == "pluck") {
    if (n != 1) fail("a pluck plays one note at a time: " chord)
    arg(t, "synth"); arg(t, len "s"); arg(t, "pluck"); arg(t, hz(tones[1]))
    arg(t, "lowpass"); arg(t, 2800)
    arg(t, "fade"); arg(t, "q"); arg(t, samples(0.003) "s"); arg(t, len "s"); arg(t, samples(0.08) "s")
  } else if (timbre == "pad" || timbre == "soft") {
    # Warm sustained tones that swell in and release over the voice's tail.
    arg(t, "channels"); arg(t, n)
    arg(t, "synth"); arg(t, len "s")
    for (i = 1; i <= n; i++) { arg(t, timbre == "pad" ? "triangle" : "sine"); arg(t, hz(tones[i])) }
    if (n > 1) { arg(t, "remix"); arg(t, "-") }
    arg(t, "lowpass"); arg(t, timbre == "pad" ? 1100 : 700)
    attack = timbre == "pad" ? samples(0.7) : samples(0.04)
    release = samples(tail[v])
    if (attack + release > len) attack = int((len - release) / 2)
    arg(t, "fade"); arg(t, "q"); arg(t, attack "s"); arg(t, len "s"); arg(t, release "s")
  } else {
    fail("unknown timbre: " timbre)
  }
  if (gap > 0) { arg(t, "pad"); arg(t, gap "s"); arg(t, 0) }
}

BEGIN { if (rate == "" || out == "") { print "tune.awk: set rate and out" > "/dev/stderr"; exit 2 } }

{ sub(/(^|[ \t])#.*/, "") }   # a comment; "#" inside a note is a sharp
NF == 0 { next }

$1 == "step" { step = $2 + 0; if (step <= 0) fail("step must be positive"); next }

$1 == "reverb" {
  for (i = 2; i <= NF; i++) rev[++nrev] = $i
  next
}

$1 == "voice" {
  if (NF != 5) fail("voice NAME TIMBRE GAIN_DB TAIL_SECONDS")
  v = $2
  if (v in kind) fail("voice defined twice: " v)
  kind[v] = $3
  gain[v] = exp(log(10) * ($4 + 0) / 20)
  tail[v] = $5 + 0
  order[++nvoice] = v
  next
}

$1 ~ /:$/ {
  v = substr($1, 1, length($1) - 1)
  if (!(v in kind)) fail("notes for an unknown voice: " v)
  for (i = 2; i <= NF; i++) if ($i != "|") tok[v, ++ntok[v]] = $i
  next
}

{ fail("cannot read: " $0) }

END {
  if (failed) exit 1
  if (!step) { FNR = 0; fail("no step") }
  if (!nvoice) { FNR = 0; fail("no voices") }
  steps = ntok[order[1]]
  for (j = 1; j <= nvoice; j++) {
    v = order[j]
    if (ntok[v] != steps) { FNR = 0; fail("voice " v " has " ntok[v] " steps, " order[1] " has " steps) }
  }
  for (j = 1; j <= nvoice; j++) {
    v = order[j]
    for (i = 1; i <= steps; i++) {
      x = tok[v, i]
      if (x == "." || x == "-") continue
      held = 1
      while (i + held <= steps && tok[v, i + held] == ".") held++
      at = samples((i - 1) * step)
      len = samples((i - 1 + held) * step + tail[v]) - at
      place(v, at, len, x)
    }
  }
  print samples(steps * step) > (out "/loop")
  for (i = 1; i <= nrev; i++) print rev[i] > (out "/reverb")
}
