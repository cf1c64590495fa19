#!/usr/bin/env bash
# Writes tests/data/valid-overlays/: small valid overlay files from real
# encoders, in the variants users' files come in, that the tests run through
# the effect's decode path (tests/unit/overlay_valid_files_test.cpp, the host
# tests, scripts/memcheck.sh). The files are committed; run this only to
# change them.
# GIFs: ImageMagick's whole frames with local colour tables, and optimised by
# gifsicle -O3 (plain and interlaced) and ImageMagick's -layers optimizers,
# which mix the disposals "keep", "restore to background" and "restore to
# previous" over transparent pixels; with each, ImageMagick's coalesced frames
# in tests/data/gif-coalesced/. Needs gifsicle and imagemagick too.
#
#   bash scripts/make-valid-overlays.sh [-h | --help]
#
# JPEGs: libjpeg-turbo's cjpeg (every sampling, restart intervals, Huffman
# tables optimized and not, 16-bit quantisation tables, its progressive
# script), jpegtran's own progressive script and jpegtran with scan scripts:
# the layouts mozjpeg writes, Photoshop-style spectral selection, bands split
# at many points, successive approximation down from bit 6 and from bit 10,
# the most libjpeg allows, DC refinements, a component per scan. Each scan
# script passes over a block at most 14 times, within the decode path's
# budget on scan work. PNGs: zlib's own compression (dynamic Huffman codes),
# every row filter, Adam7, image data in many chunks. BMPs: ImageMagick's
# convert, in the forms it writes (RLE8 for palette pictures, in the 40- and
# 124-byte headers; it writes no RLE4 and no 52- or 56-byte header, which the
# tests' own encoder makes: tests/common/OverlaySeeds.cpp), 4-bit, OS/2, and
# masks with alpha. Needs libjpeg-turbo-progs, imagemagick and python3.
set -euo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$repo_root/scripts/lib/usage.sh"
usage_answer_help "$@"
usage_take_no_arguments "$@"
out="$repo_root/tests/data/valid-overlays"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for tool in cjpeg jpegtran convert python3; do
  command -v "$tool" >/dev/null || {
    echo "$tool is missing (apt-get install libjpeg-turbo-progs imagemagick python3)" >&2
    exit 1
  }
done
rm -rf "$out"
mkdir -p "$out"

# Source pictures: gradients, a hard-edged square and fine stripes, so every
# band of coefficients carries data.
python3 - "$work" <<'PY'
import sys
folder = sys.argv[1]
def pixel(x, y, w, h):
    r = x * 255 // max(w - 1, 1)
    g = y * 255 // max(h - 1, 1)
    b = 255 if (w // 4 <= x < w // 2 and h // 4 <= y < h // 2) else (x * 7 + y * 13) % 64
    if (x + y) % 3 == 0:
        r, g = 255 - r, 255 - g
    return r, g, b
for w, h in ((64, 48), (37, 23), (16, 16)):
    rgb = bytes(c for y in range(h) for x in range(w) for c in pixel(x, y, w, h))
    with open(f"{folder}/picture-{w}x{h}.ppm", "wb") as f:
        f.write(b"P6 %d %d 255\n" % (w, h) + rgb)
PY

picture="$work/picture-64x48.ppm"

baseline() {  # NAME SOURCE CJPEG_OPTIONS...
  local name="$1" source="$2"
  shift 2
  cjpeg "$@" "$source" >"$out/$name.jpg"
}

baseline baseline-444 "$picture" -quality 95 -sample 1x1
baseline baseline-444-optimized "$picture" -quality 95 -sample 1x1 -optimize
baseline baseline-420 "$picture" -quality 90 -sample 2x2
baseline baseline-420-optimized "$picture" -quality 90 -sample 2x2 -optimize
baseline baseline-422 "$picture" -quality 90 -sample 2x1
baseline baseline-440 "$picture" -quality 90 -sample 1x2
baseline baseline-411 "$picture" -quality 90 -sample 4x1
baseline baseline-grey "$picture" -quality 90 -grayscale
baseline baseline-rgb "$picture" -quality 90 -rgb
baseline baseline-420-restart-every-row "$picture" -sample 2x2 -restart 1
baseline baseline-420-restart-every-mcu "$picture" -sample 2x2 -restart 1B
baseline baseline-quality-1-16bit-tables "$picture" -quality 1
baseline baseline-420-37x23 "$work/picture-37x23.ppm" -sample 2x2
baseline baseline-444-16x16 "$work/picture-16x16.ppm" -sample 1x1
# cjpeg's progressive script is libjpeg's, which ImageMagick and GIMP call
# too: 6 passes a block for grey and RGB, fewer for YCbCr.
baseline progressive-cjpeg-420 "$picture" -quality 90 -sample 2x2 -progressive
baseline progressive-cjpeg-444-optimized "$picture" -quality 95 -sample 1x1 -progressive -optimize
baseline progressive-cjpeg-grey "$picture" -quality 90 -grayscale -progressive
baseline progressive-cjpeg-rgb "$picture" -quality 90 -rgb -progressive
baseline progressive-cjpeg-420-restart-every-row "$picture" -sample 2x2 -progressive -restart 1

# jpegtran writes a progressive copy of a baseline file with a scan script
# (or its own default script when none is given).
progressive() {  # NAME BASELINE SCRIPT [JPEGTRAN_OPTIONS...]
  local name="$1" source="$out/$2.jpg" script="$3"
  shift 3
  if [[ -n "$script" ]]; then
    printf '%s' "$script" >"$work/$name.scans"
    jpegtran -scans "$work/$name.scans" "$@" "$source" >"$out/$name.jpg"
  else
    jpegtran -progressive "$@" "$source" >"$out/$name.jpg"
  fi
}

# Successive approximation of every coefficient from bit `first` down to 0,
# for the given components: DC interleaved when there are several, then
# each component's AC band, then the refinements, one bit a scan.
approximation_script() {  # FIRST COMPONENT...
  local first="$1" all bit component
  shift
  all="$(IFS=,; echo "$*")"
  printf '%s: 0-0, 0, %d ;\n' "$all" "$first"
  for component in "$@"; do printf '%s: 1-63, 0, %d ;\n' "$component" "$first"; done
  for ((bit = first; bit > 0; bit--)); do
    printf '%s: 0-0, %d, %d ;\n' "$all" "$bit" $((bit - 1))
    for component in "$@"; do printf '%s: 1-63, %d, %d ;\n' "$component" "$bit" $((bit - 1)); done
  done
}

# A colour script's scans of luma alone, for grey.
luma_only() {  # SCRIPT
  grep -E '^(0|0,1,2):' <<<"$1" | sed 's/^0,1,2:/0:/'
}

# The deepest successive approximation libjpeg writes, bit 10, for the AC
# coefficients (DC in one pass), or for DC (AC in one pass): 12 passes.
ac_from_bit_10() {  # COMPONENT...
  local all bit component
  all="$(IFS=,; echo "$*")"
  printf '%s: 0-0, 0, 0 ;\n' "$all"
  for component in "$@"; do printf '%s: 1-63, 0, 10 ;\n' "$component"; done
  for ((bit = 10; bit > 0; bit--)); do
    for component in "$@"; do printf '%s: 1-63, %d, %d ;\n' "$component" "$bit" $((bit - 1)); done
  done
}
dc_from_bit_10() {
  local bit
  printf '0: 0-0, 0, 10 ;\n0: 1-63, 0, 0 ;\n'
  for ((bit = 10; bit > 0; bit--)); do printf '0: 0-0, %d, %d ;\n' "$bit" $((bit - 1)); done
}

spectral_bands='0,1,2: 0-0, 0, 0 ;
0: 1-5, 0, 0 ;
0: 6-20, 0, 0 ;
0: 21-63, 0, 0 ;
1: 1-63, 0, 0 ;
2: 1-10, 0, 0 ;
2: 11-63, 0, 0 ;
'
# DC in a scan of its own per component, refined from bit 3; AC in one pass.
dc_refinements='0: 0-0, 0, 3 ;
1: 0-0, 0, 3 ;
2: 0-0, 0, 3 ;
0: 1-63, 0, 0 ;
1: 1-63, 0, 0 ;
2: 1-63, 0, 0 ;
0: 0-0, 3, 2 ;
1: 0-0, 3, 2 ;
2: 0-0, 3, 2 ;
0,1,2: 0-0, 2, 1 ;
0,1,2: 0-0, 1, 0 ;
'
# Bands first sent at bit 2, refined over the whole band.
approximated_bands='0,1,2: 0-0, 0, 1 ;
0: 1-5, 0, 2 ;
0: 6-63, 0, 2 ;
1: 1-63, 0, 2 ;
2: 1-63, 0, 2 ;
0: 1-63, 2, 1 ;
1: 1-63, 2, 1 ;
2: 1-63, 2, 1 ;
0,1,2: 0-0, 1, 0 ;
0: 1-63, 1, 0 ;
1: 1-63, 1, 0 ;
2: 1-63, 1, 0 ;
'

# mozjpeg's layouts: DC in one scan, or one per component, or luma's apart
# from chroma's; luma's AC split at 2, 5, 8, 12 or 18, or sent down from bit
# 3 (chroma from bit 2) in bands 1-8 and 9-63, then refined over 1-63.
mozjpeg_approximation='0,1,2: 0-0, 0, 0 ;
0: 1-8, 0, 3 ;
0: 9-63, 0, 3 ;
1: 1-8, 0, 2 ;
1: 9-63, 0, 2 ;
2: 1-8, 0, 2 ;
2: 9-63, 0, 2 ;
0: 1-63, 3, 2 ;
0: 1-63, 2, 1 ;
1: 1-63, 2, 1 ;
2: 1-63, 2, 1 ;
0: 1-63, 1, 0 ;
1: 1-63, 1, 0 ;
2: 1-63, 1, 0 ;
'
mozjpeg_dc_apart='0: 0-0, 0, 0 ;
1: 0-0, 0, 0 ;
2: 0-0, 0, 0 ;
0: 1-2, 0, 0 ;
0: 3-63, 0, 0 ;
1: 1-63, 0, 0 ;
2: 1-63, 0, 0 ;
'
mozjpeg_chroma_dc_together='0: 0-0, 0, 0 ;
1,2: 0-0, 0, 0 ;
0: 1-5, 0, 1 ;
0: 6-63, 0, 1 ;
1: 1-63, 0, 0 ;
2: 1-63, 0, 0 ;
0: 1-63, 1, 0 ;
'
# Photoshop-style: spectral selection only, in 5 scans.
spectral_five='0,1,2: 0-0, 0, 0 ;
0: 1-5, 0, 0 ;
1: 1-63, 0, 0 ;
2: 1-63, 0, 0 ;
0: 6-63, 0, 0 ;
'
# The most split by hand: luma's DC refined once, its AC in six bands from
# bit 2, each refinement split at 8; chroma's from bit 1. 12 passes over a
# luma block.
most_split='0,1,2: 0-0, 0, 1 ;
0: 1-2, 0, 2 ;
0: 3-5, 0, 2 ;
0: 6-8, 0, 2 ;
0: 9-12, 0, 2 ;
0: 13-18, 0, 2 ;
0: 19-63, 0, 2 ;
1: 1-8, 0, 1 ;
1: 9-63, 0, 1 ;
2: 1-8, 0, 1 ;
2: 9-63, 0, 1 ;
0: 1-8, 2, 1 ;
0: 9-63, 2, 1 ;
0,1,2: 0-0, 1, 0 ;
0: 1-8, 1, 0 ;
0: 9-63, 1, 0 ;
1: 1-63, 1, 0 ;
2: 1-63, 1, 0 ;
'

progressive progressive-default-420 baseline-420 ""
progressive progressive-default-420-optimized baseline-420 "" -optimize
progressive progressive-default-rgb baseline-rgb ""
progressive progressive-default-444 baseline-444 ""
progressive progressive-default-422 baseline-422 ""
progressive progressive-default-440 baseline-440 ""
progressive progressive-default-411 baseline-411 ""
progressive progressive-default-grey baseline-grey ""
progressive progressive-default-37x23 baseline-420-37x23 ""
progressive progressive-default-420-restart-every-mcu baseline-420 "" -restart 1B
progressive progressive-default-444-restart-every-row baseline-444 "" -restart 1
progressive progressive-frequency-bands-420 baseline-420 "$spectral_bands"
progressive progressive-dc-refinements-420 baseline-420 "$dc_refinements"
progressive progressive-approximated-bands-444 baseline-444 "$approximated_bands"
progressive progressive-7-passes-420 baseline-420 "$(approximation_script 6 0 1 2)"
progressive progressive-7-passes-444 baseline-444 "$(approximation_script 6 0 1 2)"
progressive progressive-7-passes-grey baseline-grey "$(approximation_script 6 0)"
progressive progressive-7-passes-420-restart-every-mcu baseline-420 "$(approximation_script 6 0 1 2)" -restart 1B
progressive progressive-ac-from-bit-10-420 baseline-420 "$(ac_from_bit_10 0 1 2)"
progressive progressive-ac-from-bit-10-grey baseline-grey "$(ac_from_bit_10 0)"
progressive progressive-ac-from-bit-10-37x23 baseline-420-37x23 "$(ac_from_bit_10 0 1 2)"
progressive progressive-dc-from-bit-10-grey baseline-grey "$(dc_from_bit_10)"
progressive progressive-mozjpeg-approximation-420 baseline-420 "$mozjpeg_approximation"
progressive progressive-mozjpeg-approximation-444 baseline-444 "$mozjpeg_approximation"
progressive progressive-mozjpeg-dc-alone-420 baseline-420 "$mozjpeg_dc_apart"
progressive progressive-mozjpeg-chroma-dc-together-422 baseline-422 "$mozjpeg_chroma_dc_together"
progressive progressive-mozjpeg-grey baseline-grey "$(luma_only "$mozjpeg_approximation")"
progressive progressive-bands-five-scans-420 baseline-420 "$spectral_five"
progressive progressive-bands-three-scans-grey baseline-grey "$(luma_only "$spectral_five")"
progressive progressive-most-split-420 baseline-420 "$most_split"
progressive progressive-most-split-37x23 baseline-420-37x23 "$most_split"
progressive progressive-most-split-grey baseline-grey "$(luma_only "$most_split")"

# GIFs of a transparent animation in which shapes appear, move and go: an
# optimiser keeps a frame where pixels only appear, and clears or restores
# its area where they go. ImageMagick's -coalesce gives the frames as
# browsers show them, stacked top to bottom.
command -v gifsicle >/dev/null || { echo "gifsicle is missing (apt-get install gifsicle)" >&2; exit 1; }
coalesced="$repo_root/tests/data/gif-coalesced"
rm -rf "$coalesced"
mkdir -p "$coalesced"
python3 - "$work" <<'PY'
import sys
folder = sys.argv[1]
w, h = 48, 32
red, blue, green, yellow, purple = (220, 30, 30), (30, 60, 220), (20, 200, 60), (240, 220, 0), (150, 40, 200)
for frame in range(14):
    pixels = [[None] * w for _ in range(h)]
    def fill(left, top, width, height, colour):
        for y in range(max(0, top), min(h, top + height)):
            for x in range(max(0, left), min(w, left + width)):
                pixels[y][x] = colour
    fill(2, 27, 44, 3, blue)  # stays
    dots = min(frame + 1, 6) if frame < 10 else 6 - (frame - 9)  # appear one by one, then go
    for dot in range(dots):
        fill(4 + 7 * dot, 20, 5, 5, yellow if dot % 2 else purple)
    if 5 <= frame <= 9:
        fill(3 + 6 * (frame - 5), 4 + frame % 3, 10, 8, red)  # moves
    if frame % 3 == 0:
        fill(41, 2, 4, 4, green)  # blinks
    rgba = b"".join(bytes(c + (255,)) if c else bytes(4) for row in pixels for c in row)
    with open(f"{folder}/frame{frame:02d}.pam", "wb") as f:
        f.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" % (w, h) + rgba)
PY
whole="$out/gif-imagemagick-whole-frames.gif"
convert -dispose Background -delay 8 -loop 0 "$work"/frame*.pam "$whole"
gifsicle -O3 "$whole" >"$out/gif-gifsicle-O3.gif"
gifsicle -O3 --interlace "$whole" >"$out/gif-gifsicle-O3-interlaced.gif"
convert "$whole" -layers Optimize "$out/gif-imagemagick-optimize.gif"
convert "$whole" -coalesce -layers OptimizePlus "$out/gif-imagemagick-optimize-plus.gif"
convert "$whole" -coalesce -layers OptimizeFrame -layers OptimizeTransparency \
  "$out/gif-imagemagick-optimize-transparency.gif"
for gif in "$out"/gif-*.gif; do
  convert "$gif" -coalesce -append -strip -define png:exclude-chunks=date,time \
    "PNG32:$coalesced/$(basename "$gif" .gif).png"
done

# PNGs compressed by zlib, rows filtered for real.
python3 - "$work" "$out" <<'PY'
import struct, sys, zlib
folder, out = sys.argv[1], sys.argv[2]

def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    header, pixels = data.split(b"\n", 1)
    _, w, h, _ = header.split()
    return int(w), int(h), pixels

def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)

def filtered(rows, bpp):
    """Each row with the filter types 0..4 in turn."""
    out, previous = b"", bytes(len(rows[0]) if rows else 0)
    for i, row in enumerate(rows):
        kind = i % 5
        line = bytearray()
        for x, v in enumerate(row):
            a = row[x - bpp] if x >= bpp else 0
            b = previous[x]
            c = previous[x - bpp] if x >= bpp else 0
            predictor = (0, a, b, (a + b) // 2, paeth(a, b, c))[kind]
            line.append((v - predictor) & 255)
        out += bytes([kind]) + bytes(line)
        previous = row
    return out

def adam7(rows, w, h, bpp_bytes):
    passes = ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2))
    raw = b""
    for x0, y0, dx, dy in passes:
        sub = [b"".join(row[x * bpp_bytes:(x + 1) * bpp_bytes] for x in range(x0, w, dx)) for row in rows[y0:h:dy]]
        if sub and sub[0]:
            raw += filtered(sub, bpp_bytes)
    return raw

def write_png(name, w, h, colour_type, depth, rows, bpp_bytes, interlaced=False, level=9, idat_bytes=0,
              palette=b"", transparency=b""):
    raw = adam7(rows, w, h, bpp_bytes) if interlaced else filtered(rows, bpp_bytes)
    data = zlib.compress(raw, level)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, colour_type, 0, 0, int(interlaced)))
    if palette:
        png += chunk(b"PLTE", palette)
    if transparency:
        png += chunk(b"tRNS", transparency)
    step = idat_bytes or len(data)
    for start in range(0, len(data), step):
        png += chunk(b"IDAT", data[start:start + step])
    png += chunk(b"IEND", b"")
    with open(f"{out}/{name}.png", "wb") as f:
        f.write(png)

w, h, rgb = read_ppm(f"{folder}/picture-64x48.ppm")
rgb_rows = [rgb[y * w * 3:(y + 1) * w * 3] for y in range(h)]
rgba_rows = [b"".join(row[x * 3:x * 3 + 3] + bytes([(x * 4 + y * 5) & 255]) for x in range(w)) for y, row in enumerate(rgb_rows)]
grey_alpha_rows = [b"".join(bytes([row[x * 3 + 1], 255 - x * 3]) for x in range(w)) for row in rgb_rows]
rgba16_rows = [b"".join(bytes([v, v ^ 0x5A]) for v in row) for row in rgba_rows]
palette = b"".join(bytes([i * 17, 255 - i * 17, (i * 71) & 255]) for i in range(16))
index4_rows = [bytes(((((x * 2) + y) % 16) << 4) | ((x * 2 + 1 + y) % 16) for x in range(w // 2)) for y in range(h)]

write_png("zlib-rgb-every-filter", w, h, 2, 8, rgb_rows, 3)
write_png("zlib-rgba-every-filter-level-1", w, h, 6, 8, rgba_rows, 4, level=1)
write_png("zlib-rgba-adam7", w, h, 6, 8, rgba_rows, 4, interlaced=True)
write_png("zlib-rgba16-adam7", w, h, 6, 16, rgba16_rows, 8, interlaced=True)
write_png("zlib-grey-alpha-idat-of-64-bytes", w, h, 4, 8, grey_alpha_rows, 2, idat_bytes=64)
write_png("zlib-palette-4bit-trns", w, h, 3, 4, index4_rows, 1, palette=palette, transparency=bytes(range(0, 256, 32)))
PY

# BMPs from ImageMagick, of a picture of 23 colours in bands of long runs and
# of single pixels, with and without alpha: -colors 200 keeps its colours
# exactly and makes a palette picture, which it codes RLE8.
python3 - "$work" <<'PY'
import sys
folder = sys.argv[1]
w, h = 64, 48
def pixel(x, y):
    i = ((x // 9) % 8, (x * 3 + y) % 11, 8 + x // 16, (x * x + y) % 23)[y // 6 % 4]
    return (i * 53) % 256, (i * 97 + 40) % 256, (i * 31 + 200) % 256
rgb = bytes(c for y in range(h) for x in range(w) for c in pixel(x, y))
rgba = bytes(c for y in range(h) for x in range(w) for c in pixel(x, y) + ((x * 4 + y * 3) % 256,))
with open(f"{folder}/bands.ppm", "wb") as f:
    f.write(b"P6 %d %d 255\n" % (w, h) + rgb)
with open(f"{folder}/bands.pam", "wb") as f:
    f.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" % (w, h) + rgba)
PY
convert "$work/bands.ppm" -colors 200 "BMP3:$out/im-rle8.bmp"
convert "$work/bands.ppm" -colors 200 "BMP:$out/im-rle8-header124.bmp"
convert "$work/bands.ppm" +dither -colors 16 "BMP3:$out/im-4bit.bmp"
convert "$work/bands.ppm" -colors 200 "BMP2:$out/im-os2-8bit.bmp"
convert "$work/bands.pam" "BMP:$out/im-argb-header124.bmp"
convert "$work/bands.pam" -define bmp:subtype=ARGB1555 "BMP:$out/im-argb1555-header124.bmp"

ls "$out" | wc -l | xargs echo "valid overlays written to $out:"
