#!/usr/bin/env python3
# Writes the CD-TEXT fixtures of this folder: READ TOC format 5 answers laid
# out as the MMC command set gives them, as a pressed disc's lead-in holds
# them. Each file is hex, one 18-byte pack a line, with what it carries beside
# it. Run it here: python3 make-cdtext.py
#
# A pack: type, track of the string its first character belongs to, sequence
# number, block and flags (bit 7 double-byte text, bits 4-6 the block, bits
# 0-3 the character's place in its string), 12 text bytes, then a CRC-16
# (x^16 + x^12 + x^5 + 1) of the first 16 bytes, inverted, high byte first.
# Each kind of text holds the disc's string, then one per track from the
# first track on, each ended by a NUL (two NULs in double-byte text); a string
# that is only a tab (two tabs) is the same as the one before. Every block
# ends with its three size packs (8Fh).

TITLE, PERFORMER, SONGWRITER, SIZE = 0x80, 0x81, 0x82, 0x8F
NAMES = {TITLE: "title", PERFORMER: "performer", SONGWRITER: "songwriter", SIZE: "size"}


def crc(data):
    value = 0
    for byte in data:
        value ^= byte << 8
        for _ in range(8):
            value = ((value << 1) ^ 0x1021) if value & 0x8000 else value << 1
            value &= 0xFFFF
    return value ^ 0xFFFF


def text_packs(kind, first_track, strings, double_byte, encoding):
    """The packs of one kind: (type, track, place, 12 bytes)."""
    unit = 2 if double_byte else 1
    data, owner, place = b"", [], []
    for number, s in enumerate(strings):
        track = 0 if number == 0 else first_track + number - 1
        raw = (b"\t" * unit) if s == "\t" else s.encode(encoding)
        raw += b"\0" * unit
        for i in range(0, len(raw), unit):
            owner += [track] * unit
            place += [min(i // unit, 15)] * unit
        data += raw
    data += b"\0" * (-len(data) % 12)
    owner += [owner[-1]] * (len(data) - len(owner))
    place += [15] * (len(data) - len(place))
    return [(kind, owner[at], place[at], data[at:at + 12]) for at in range(0, len(data), 12)]


def disc(name, note, first_track, texts, double_byte=False, language=0x09):
    encoding = "shift_jis" if double_byte else "latin-1"
    packs = []
    for kind, strings in texts:
        packs += text_packs(kind, first_track, strings, double_byte, encoding)
    last_track = first_track + len(texts[0][1]) - 2
    counts = [sum(1 for p in packs if p[0] == 0x80 + i) for i in range(16)]
    counts[15] = 3
    size = bytes([0x80 if double_byte else 0x00, first_track, last_track, 0x00] + counts +
                 [len(packs) + 2] + [0] * 7 + [language] + [0] * 7)
    packs += [(SIZE, i, 0, size[12 * i:12 * i + 12]) for i in range(3)]

    lines = ["# " + note, "# READ TOC format 5 as a drive answers it (made by make-cdtext.py)"]
    length = 2 + 18 * len(packs)
    lines.append("%02x %02x 00 00  # length %d, %d packs" % (length >> 8, length & 0xFF, length, len(packs)))
    for sequence, (kind, track, place, text) in enumerate(packs):
        flags = (0x80 if double_byte else 0) | place
        pack = bytes([kind, track, sequence, flags]) + text
        pack += crc(pack).to_bytes(2, "big")
        if kind == SIZE:
            shown = "size information %d" % track
        elif double_byte:
            shown = "%s, track %d, %s" % (NAMES[kind], track, text.hex(" "))
        else:
            shown = "%s, track %d, %r" % (NAMES[kind], track, text.decode("latin-1"))
        lines.append("%s  %s  %s  # %s" % (pack[:4].hex(" "), pack[4:16].hex(" "), pack[16:].hex(" "), shown))
    with open(name, "w") as out:
        out.write("\n".join(lines) + "\n")


disc("tab-performers.hex",
     "Four tracks; a performer that is only a tab repeats the one before (tracks 2 and 4).",
     1, [(TITLE, ["Harbour Lights", "Low Tide", "Gulls", "Salt Air", "Night Ferry"]),
         (PERFORMER, ["The Lanterns", "The Lanterns", "\t", "Mara Quell", "\t"]),
         (SONGWRITER, ["J. Doe", "J. Doe", "\t", "\t", "\t"])])

disc("tracks-5-to-7.hex",
     "The second disc of a set, tracks 5 to 7; the first track's title ends in the disc title's pack.",
     5, [(TITLE, ["Tides", "Jetty", "Tidal Clock", "Home Port"]),
         (PERFORMER, ["The Lanterns", "\t", "\t", "\t"])])

disc("double-byte.hex",
     "Three tracks in double-byte text (Shift-JIS) in block 0, as Japanese discs have it.",
     1, [(TITLE, ["\u6e2f\u306e\u706f", "\u5e72\u6f6e", "\u304b\u3082\u3081", "\u591c\u306e\u8239"]),
         (PERFORMER, ["\u30e9\u30f3\u30bf\u30f3\u30ba", "\t", "\t", "\t"])],
     double_byte=True, language=0x69)
