#!/usr/bin/env python3
"""Writes the expected notices from the notice's layout (run once, by hand)."""

CRLF = b"\r\n"
IND = b"       "
RULE = b"@X08" + b"\xcd" * 63 + b" "


def head(name, size):
    return [b" ", b"@X08[@X0BVorlix v1.46@X08]", b"@X08",
            IND + b"@X08[@X03Name@X0B:@X0F " + name + b"@X08]",
            IND + b"@X08[@X03Size@X0B:@X0F " + size + b"@X08]"]


def style1(files, old, new):
    return IND + (b"@X08[@X03Files@X0B:@X0F " + files + b"@X03, Old@X0B:@X0F " + old +
                  b"@X03, New@X0B: @X0F" + new + b"@X08]")


def style2(files, nfo, diz):
    return IND + (b"@X08[@X03Files@X0B:@X0F " + files + b"@X03, Nfo@X0B:@X0F " + nfo +
                  b"@X03, Diz@X0B: @X0F" + diz + b"@X08]")


def sizes(uncompressed, ratio):
    return [IND + b"@X08[@X03Uncompressed size@X0B: @X0F" + uncompressed + b" @X03bytes@X08]",
            IND + b"@X08[@X03Compression Ratio@X0B: @X0F" + ratio + b"@X08]"]


def diz(lines):
    return [b"   @X08[@X03File_id.diz@X0B:"] + [b"               @X0B>@X0F" + l for l in lines]


NOT_FOUND = [b"@X08[@X03File_id.diz@X0B:@X0F NOT FOUND"]
FAILED = [b" @X8E- AN ERROR OCCURED WHILE EXECUTING ARCHIVER TO EXTRACT ",
          b" @X8E  FILE_ID.DIZ! PLEASE INFORM THE SYSOP ASAP!"]


def write(name, lines):
    with open(name, "wb") as f:
        f.write(b"".join(l + CRLF for l in lines))


write("zip-style1.txt",
      head(b"GAME.ZIP", b"123,456") + [style1(b"1,234", b"01.02.93", b"12.20.94")] +
      sizes(b"1,234,567", b"57%") +
      diz([b"Cool Game v1.0 \xfe by Nobody", b"The best game", b"of the year"]) + [RULE])

write("zip-style2-hidden.txt",
      head(b"GAME.ZIP", b"999") + [style2(b"12", b"12.01.94", b"None")] +
      sizes(b"4,096", b"10%") + diz([b"First line", b"Third line"]) + [RULE])

write("text.txt",
      head(b"NOTES.TXT", b"2,048") + diz([b"Notes v2", b"A second line"]) + [RULE])

write("extract-failed.txt",
      head(b"GAME.ZIP", b"1,234,567,890") + sizes(b"0", b"0%") + NOT_FOUND + FAILED + [RULE])

# The end-to-end run: GAME.ZIP stored (zip -0 -X) with README.TXT (9 bytes) and FILE_ID.DIZ
# (55 bytes), both dated 3 February 1994: 64 bytes in all; the archive is 280 bytes (local
# headers 30 + name + data, central headers 46 + name, end record 22).
write("run-zip.txt",
      head(b"GAME.ZIP", b"280") + [style1(b"2", b"02.03.94", b"02.03.94")] +
      sizes(b"64", b"0%") + diz([b"Cool Game v1.0 \xfe by Nobody", b"The best game of the year"]) +
      [RULE])

# The operator's template of the end-to-end run, and the notice it gives.
write("PASS.TPL", [b"@X0FThanks for your upload!", b"@X07|fn (|fs bytes) on |ud",
                   b"@X07Description: |dz", b"!%~~~<<*>>~~~",
                   b"@X08[|dz]"])
write("run-template.txt",
      [b"@X0FThanks for your upload!",
       b"@X07GAME.ZIP (280 bytes) on 12/22/26",
       b"@X07Description: Cool Game v1.0 \xfe by Nobody",
       b"@X07Description: The best game of the year",
       b"@X08[Cool Game v1.0 \xfe by Nobody]",
       b"@X08[The best game of the year"])
