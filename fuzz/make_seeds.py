#!/usr/bin/env python3
"""Writes the hand-made seeds of the fuzz corpora (fuzz/corpus/<target>/seed-*).

Inputs that a fuzzer found are added beside them under their own names and kept. Run this
again after changing a seed here; it only rewrites the seed-* files.
"""

import io
import os
import struct
import zipfile
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def report(*head, text=b"", offset=None):
    r = bytearray(64)
    r[: len(head)] = bytes(head)
    if text:
        start = offset if offset is not None else len(head)
        r[start : start + len(text)] = text[: 64 - start]
    return bytes(r)


FEED = (b'<sarnet-updates><software-updates><update product="remote" version="5.1.2">'
        b"<change-log>Fixes</change-log><downloads><download platform=\"Linux\"><url>http://dl.example/a.tgz</url>"
        b"<md5>0123</md5><filename>a.tgz</filename></download></downloads></update></software-updates>"
        b'<firmware-updates><update product="unit" version="4.12"><change-log/><downloads>'
        b'<download platform="firmware"><url>u</url><md5>m</md5></download></downloads></update>'
        b"</firmware-updates></sarnet-updates>")


def packed_index(entries):
    out = struct.pack("<i", len(entries))
    for path, offset, size in entries:
        out += struct.pack("<i", len(path)) + path + struct.pack("<qq", offset, size)
    return out


def firmware_part(target=3, major=4, minor=13, body=200, file_type=1):
    """A firmware part file: the 19-byte header XOR-ed with the key 0xA7, then the body."""
    header = bytes([file_type, target, 1, 0, major, minor, 124, 5, 20, 12, 30, 15]) + bytes(7)
    return bytes(b ^ 0xA7 for b in header) + bytes((i * 37 + 11) & 0xFF for i in range(body))


def firmware_metadata(unit_type, parts, sub_type=None):
    xml = '<?xml version="1.0"?>\n<firmware>\n'
    if unit_type is not None:
        xml += "  <calvora-type>%s</calvora-type>\n" % unit_type
    if sub_type is not None:
        xml += "  <embedded-product-type>%s</embedded-product-type>\n" % sub_type
    for kind, entry in parts:
        xml += '  <part type="%s">%s</part>\n' % (kind, entry)
    return (xml + "</firmware>\n").encode()


def zip_archive(entries, deflate=True):
    buffer = io.BytesIO()
    method = zipfile.ZIP_DEFLATED if deflate else zipfile.ZIP_STORED
    with zipfile.ZipFile(buffer, "w", method) as archive:
        for name, data in entries:
            # A fixed time, so that the seeds come out the same on every run.
            archive.writestr(zipfile.ZipInfo(name, date_time=(2024, 6, 20, 12, 30, 14)), data, compress_type=method)
    return buffer.getvalue()


PACKAGE = zip_archive([("firmware.xml", firmware_metadata(3, [("main", "main.kvf"), ("add-on", "parts/addon.kvf")])),
                       ("main.kvf", firmware_part(3)), ("parts/addon.kvf", firmware_part(12))])
PACKAGE_STORED = zip_archive([("firmware.xml", firmware_metadata(9, [("main", "m.kvf")], 4)),
                              ("m.kvf", firmware_part(9))], deflate=False)


def read_back_record(samples, name=b"IR"):
    """A read-back record: 96-byte header, 24-bit samples, data checksum; all sums right."""
    record = bytearray(96)
    record[0] = 3
    record[1] = 96
    record[2 : 2 + len(name)] = name[:58]
    for value in samples:
        record += struct.pack("<i", value)[:3]
    a = b = 0
    for byte in record[96:]:
        a = (a + byte) % 65536
        b = (b + a) % 65536
    record += bytes([a >> 8, a & 0xFF, b >> 8, b & 0xFF])
    c = d = 0
    for byte in record[96:]:
        c = (c + byte) % 256
        d = (d + c) % 256
    record[93], record[94] = c, d
    record[95] = sum(record[:95]) & 0xFF
    return bytes(record)


def kvu_image(size=18455, version=1, offset=14, kind=0, scale=4096):
    image = bytearray(size)
    for k in range(1024):
        image[offset + 3 * k : offset + 3 * k + 3] = struct.pack("<i", (k * 2731) % 0x7FFFFF)[:3]
        image[offset + 3072 + 3 * k : offset + 3075 + 3 * k] = struct.pack("<i", (k * 977) % 4096)[:3]
    image[offset + 6144 : offset + 6147] = struct.pack("<i", scale)[:3]
    image[0], image[1], image[12], image[13] = version, offset & 0xFF, kind, 7
    return bytes(image)


def wav(samples=16, rate=48000, claimed_data=None, extra=b"", riff_size=None, bits=16):
    """A mono PCM WAV file; `extra` (whole chunks) goes before the data chunk."""
    data = bytes((i * 37) & 0xFF for i in range(samples * bits // 8))
    fmt = b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, rate & 0xFFFFFFFF, (rate * bits // 8) & 0xFFFFFFFF,
                                bits // 8, bits)
    body = b"WAVE" + fmt + extra + b"data" + struct.pack("<I", len(data) if claimed_data is None else claimed_data)
    body += data
    return b"RIFF" + struct.pack("<I", len(body) if riff_size is None else riff_size) + body


def chunk(name, claimed, body):
    return name + struct.pack("<I", claimed) + body + (b"\x00" if len(body) % 2 else b"")


def kvb(words, name=b"Room", bank=2, slot=5, magic=b"KVB\x00", version=1, count=None):
    out = magic + struct.pack("<iii", version, bank, slot) + name + b"\x00"
    out += struct.pack("<Q", len(words) if count is None else count)
    return out + b"".join(struct.pack("<i", w) for w in words)


BACKUP_HEADER = (b"<header><version>1</version><date>14/12/2026 21:57:05</date>"
                 b"<id>0123456789abcdef0123456789abcdef</id><firmware>4.13.0</firmware></header>")


def backup_index(body, root=b"calvora-backup", header=BACKUP_HEADER):
    return (b'<?xml version="1.0" encoding="UTF-8"?>\r\n\r\n<' + root + b">" + header + body + b"</" + root +
            b">\r\n")


def appcast(*items):
    out = b'<?xml version="1.0" encoding="utf-8"?><rss version="2.0" xmlns:sparkle="http://example.invalid/ns"><channel>'
    for version, in_enclosure in items:
        if in_enclosure:
            out += b'<item><enclosure url="http://127.0.0.1/a.zip" sparkle:version="' + version + b'" length="1"/></item>'
        else:
            out += (b'<item><sparkle:version>' + version + b'</sparkle:version>'
                    b'<enclosure url="http://127.0.0.1/a.zip" length="1"/></item>')
    return out + b"</channel></rss>"


CABINET = (b'<?xml version="1.0" encoding="UTF-8"?><CalvoraVaz Version="2" Name="Cab" MicPosition="210.5,180.25">'
           b'<Image Data="89504E47"/><Lusk Data="0102030405060708"/></CalvoraVaz>')


SEEDS = {
    "xml": {
        "plain": b'<?xml version="1.0"?><r a="1"><c>text &amp; more</c><![CDATA[<x>]]></r>',
        "pi-then-text": b"<a><?p?>x</a>",
        "open-char-reference": b"<a>&#x",
        "latin1": b'<?xml version="1.0" encoding="ISO-8859-1"?><r>caf\xe9</r>',
        "utf16": b"\xff\xfe<\x00r\x00/\x00>\x00",
        "doctype-entity": b'<!DOCTYPE a [<!ENTITY e "xx">]><a>&e;</a>',
    },
    "property_set": {
        "values": b'<properties>\n<property name="flag" defined="1" type="bool">1</property>\n'
                  b'<property name="text" defined="1" type="vq::String"><![CDATA[a<b]]></property>\n'
                  b'<property name="count" defined="0" type="int"/></properties>',
        "carriage-return": b'<properties><property name="text" defined="1" type="s">a\rb&#13;c</property></properties>',
        "stray-ampersand": b'<properties><property name="text" defined="1" type="s">R&D &amp;</property></properties>',
        # A value in the surrogate range, and U+FFFE (the first three bytes name a code point).
        "surrogate-value": b"\x00\xd8\x00<properties/>",
        "nonchar-value": b"\x00\xff\xfe<properties/>",
    },
    "configuration": {
        "sections": b'<app><section name="WebService"><entry key="url">http://x</entry></section></app>',
        "other-root": b"<other/>",
        "pi-then-text": b"<app><?p?>x</app>",
    },
    "feature_flags": {
        "features": b"<features><feature name=\"CommunicationTrafficLog\" mode=\"1\">/tmp/t.txt</feature>"
                    b"<feature name=\"A\"/></features>",
        "missing-name": b"<features><feature/></features>",
        "not-utf8": b"<features><feature name=\"\xff\xfe\">\xc3</feature></features>",
    },
    "user_messages": {
        "messages": b"\x03<messages><group id=\"Choices\"><message id=\"a\">Value {1} {-2}of {2}</message>"
                    b"</group></messages>{1}",
        "markers": b"\x00<messages><message id=\"a\">{-1}{1}{{1}}{4}{-4}{</message></messages>",
    },
    "update_feed": {
        "feed": FEED,
        "bad-version": FEED.replace(b'version="5.1.2"', b'version="5.-1"'),
        "no-downloads": b'<sarnet-updates><software-updates><update product="p" version="1.0"><change-log/>'
                        b"</update></software-updates></sarnet-updates>",
    },
    "packed_resources": {
        "index": b"\x00" + packed_index([(b"config/a.xml", 0, 4), (b"images/b.png", 4, 2)]),
        "index-not-utf8": b"\x00" + packed_index([(b"config/\xff\xfe.xml", 0, 4)]),
        "file-with-index": b"\x01\x0c" + packed_index([(b"config/a.xml", 0, 4)])[:48] + b"DATA",
        "long-path": b"\x00" + packed_index([(b"config/" + b"a" * 60000 + b".xml", 0, 0)]),
        "raw-file": b"\x02VQRS\x01" + struct.pack("<q", 8) + b"\x00" * 12,
    },
    "decompress": {
        "zlib": bytes.fromhex("789c4b4c4a06000248012a"),
        "truncated": bytes.fromhex("789c4b4c"),
        "empty": b"",
    },
    "text_conversions": {
        "number": b" 42abc",
        "hex": b"0a:1B:ff",
        "float": b"-1.5e3",
        "not-utf8": b"\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80",
        "big": b"99999999999999999999",
    },
    "uri": {
        "http": b"http://host:8080/a b\\c:d",
        "resource": b"resource://config/usermessages.xml",
        "no-scheme": b"a:b:c",
        "percent": b"file:///%20%3A",
    },
    "log_levels": {
        "pairs": b"ALL:HIGH,USB:VLOW,NET:NOVERB",
        "not-utf8": b"ALL:\xf0\x9f",
        "junk": b",,:,ALL::,XYZ:HIGH,USB:",
    },
    "impulse_response": {
        "short": bytes([4, 2, 1, 4]) + struct.pack("<8f", 0, 1, 0.5, 0, 0, 0, 1, 0.5),
        "nan": bytes([2, 1, 2, 8]) + struct.pack("<6f", float("nan"), 1, float("inf"), 0, -1, 2),
        "odd-bytes": bytes([0, 0, 7, 0]) + b"\x01\x02\x03\x04\x05",
    },
    "parameter_set_reader": {
        "set": b'<p><parameter-set name="setup"><parameter name="level"><value>300</value></parameter>'
               b'<parameter name="name"><value>Lead</value></parameter><parameter-set name="fx">'
               b'<parameter name="mix"><value>-5</value></parameter></parameter-set></parameter-set></p>',
        "bad": b'<p><parameter-set name="setup"><parameter><value/></parameter></parameter-set></p>',
        "not-utf8": b'<p><parameter-set name="setup"><parameter name="name"><value>\xff</value></parameter>'
                    b"</parameter-set></p>",
    },
    "unit_reports": {
        "parameter-changed": bytes([2, 12, 9]) + report(1, 5, 0, 7) + report(12, 3, 0, 1),
        "information-status": bytes([3, 12, 9]) + report(5, 1, 2, 3) + report(4, 2) + report(6, 1),
        "speaker-name": bytes([6, 20, 9]) + report(4, 49, 0, text=b"Speaker name part", offset=4)
                        + report(4, 15, text=b"continuation", offset=2),
        "identification": bytes([7, 13, 0]) + report(11, 2, 1, 2, 4, 13, 14, text=b"SN00001", offset=7),
        "preset": bytes([2, 12, 4]) + report(3, 3, text=b"PRESET NAME", offset=4) + report(4, 49) * 3,
        "banks": bytes([2, 12, 7]) + report(13, 1, 0, text=b"Cabinet", offset=4) + report(4, 16),
        "user-ir-bank": bytes([2, 12, 8]) + report(13, 2, 0, text=b"IR", offset=4) + report(4, 16),
        "names": bytes([1, 12, 3]) + report(3, 0, 0, text=b"NAME", offset=4) * 4,
        "parameters": bytes([4, 12, 1]) + report(1, 0, 1, 2, 3, 4) * 3,
        "setup": bytes([4, 12, 2]) + report(12, 0, 1, 2, 3) * 2,
        "speaker-file": bytes([6, 20, 5]) + report(4, 49, 0, text=b"file.wav", offset=4) * 4,
    },
    "firmware_package": {
        "part-header": b"\x00" + firmware_part(3),
        "part-short": b"\x00" + firmware_part(3)[:18],
        "package": b"\x01" + PACKAGE,
        "package-stored-subtype": b"\x01" + PACKAGE_STORED,
        "package-encoded-here": b"\x03" + PACKAGE,
        "encoded-bad-signature": b"\x02\x1d\xef\x27\xbe\x01" + PACKAGE[:64],
        "encoded-header-only": b"\x02\x1d\xef\x27\xbf\x01",
        "escaping-entry": b"\x01" + zip_archive([("firmware.xml", firmware_metadata(3, [("main", "../main.kvf")])),
                                                 ("../main.kvf", firmware_part(3))]),
        "wrong-part-kind": b"\x03" + zip_archive([("firmware.xml", firmware_metadata(3, [("main", "a.kvf")])),
                                                  ("a.kvf", firmware_part(12))]),
        "no-metadata": b"\x01" + zip_archive([("main.kvf", firmware_part(3))]),
        # Parts whose names begin with '~': plain names, extracted inside the read's folder.
        "tilde-entries": b"\x01" + zip_archive([("firmware.xml", firmware_metadata(3, [("main", "~main.kvf"),
                                                                                       ("add-on", "parts/~")])),
                                                ("~main.kvf", firmware_part(3)), ("parts/~", firmware_part(12))]),
        "truncated-archive": b"\x01" + PACKAGE[: len(PACKAGE) // 2],
    },
    "read_back_record": {
        "record": b"\x00" + read_back_record([(i * 40503) % 0x1000000 - 0x800000 for i in range(64)]),
        "record-not-utf8": b"\x00" + read_back_record([1, -1, 0x7FFFFF, -0x800000], name=b"\xff\xfe\xc3"),
        "bad-sum": b"\x00" + read_back_record([5, 6, 7])[:-1] + b"\x00",
        "odd-size": b"\x00" + read_back_record([5, 6, 7]) + b"\x01",
        "repaired": b"\x01" + bytes(range(256)) * 2,
        "user-ir": b"\x02" + b"".join(struct.pack("<i", (i * 104729) - 0x4000000) for i in range(900)),
    },
    "preset_file": {
        "preset": b"\x02" + b'<?xml version="1.0" encoding="UTF-8"?>\n<KVP><KVP_PRODUCT value="6"/>'
                  b'<KVP_VERSION value="10"/><KVP_MODE_PRESET value="2"/><INSTANCES>'
                  b'<INSTANCE><KVP_LEVEL_OUT_R_BAL value="64"/><KVP_FRONTBACK value="3"/></INSTANCE>'
                  b"</INSTANCES></KVP>",
        "doctype": b"\x00" + b'<!DOCTYPE KVP [<!ENTITY e "x">]><KVP>&e;</KVP>',
        "deep": b"\x01" + b"<KVP>" + b"<a>" * 5000,
        "not-utf8": b"\x03<KVP><KVP_PRODUCT value=\"\xff\xfe\"/></KVP>",
        "round-trip": b"\x80" + bytes((i * 13) & 0xFF for i in range(200)) + "Ashbourne 4x12 \u00e9".encode(),
        "round-trip-user-ir": b"\x87\x01" + bytes((i * 29) & 0xFF for i in range(200)) + b"Corvid",
    },
    "user_ir_wav": {
        "plain": wav(samples=1200),
        "float-stereo": b"RIFF" + struct.pack("<I", 4 + 24 + 8 + 64) + b"WAVE" + b"fmt "
                        + struct.pack("<IHHIIHH", 16, 3, 2, 44100, 44100 * 8, 8, 32) + b"data"
                        + struct.pack("<I", 64) + struct.pack("<16f", *[i / 16 for i in range(16)]),
        # A 60-odd byte file whose data chunk claims a gigabyte.
        "data-claims-a-gigabyte": wav(samples=4, claimed_data=1 << 30),
        # A sample-loop chunk claiming a gigabyte (the framework's reader would allocate it).
        "sample-loop-claims-a-gigabyte": wav(extra=b"smpl" + struct.pack("<I", 1 << 30) + bytes(60)),
        "honest-sample-loop": wav(extra=chunk(b"smpl", 60, bytes(60))),
        "list-claims-4gb": wav(extra=b"LIST" + struct.pack("<I", 0xFFFFFFFF) + b"adtl" + bytes(8)),
        "riff-claims-more": wav(riff_size=1 << 31),
        "riff-claims-less": wav(riff_size=28),
        "implausible-rate": wav(rate=2147483647, samples=8),
        "rate-one": wav(rate=1, samples=900),
        "odd-chunk": wav(extra=chunk(b"note", 3, b"abc")),
    },
    "json": {
        "launcher-config": b'{"Applications": [{"PID": 4, "Application": "Dravik"}]}',
        "launcher-config-wrapping": b'{"Applications": [{"PID": 18446744073709551620, "Application": "a"}]}',
        "channel-message": b'["-hide", "--gui-type=modern"]',
        "deep": b"[" * 70 + b"]" * 70,
        "feed-wrapping": b'{"products": [{"name": "dravik", "components": [{"name": "firmware", '
                         b'"latest_release": {"version": "1", "device_release_number": 18446744073709551874}}]}]}',
        "limits": b"[9223372036854775807, -9223372036854775807, 9223372036854775808, -9223372036854775808, "
                  b"0.5e3, 1e400, \"18446744073709551874\"]",
    },
    "kvu_file": {
        "impulse-data": kvu_image(),
        "longer": kvu_image(size=18470),
        "converted-wav": kvu_image(kind=1),
        "zero-scale": kvu_image(scale=0),
        "negative-offset": kvu_image(offset=0xF0 - 256 + 256),
        "short": kvu_image()[:18454],
    },
    "appcast": {
        "one-release": b"\x03" + b"1.5" + appcast((b"2.0", True)),
        "two-releases": b"\x05" + b"v2.0.1" + appcast((b"2.0", True), (b"2.10.0", False)),
        "odd-versions": b"\x07" + b"V..9.x." + appcast((b"99999999999999999999.1", True), (b"-3.v", True)),
        "no-enclosure": b"\x00" + b'<rss><channel><item><title>x</title></item></channel></rss>',
    },
    "dravik_preset_file": {
        "preset": b'\x00<?xml version="1.0"?><preset company="ostrid ltd" product="dravik" name="Live">'
                  b'<device gain="2"/><gui/></preset>',
        "collection": b'\x01<presets><preset company="ostrid ltd" product="other"/>'
                      b'<preset company="ostrid ltd" product="dravik" name="Studio"><device/></preset></presets>',
        "wrong-form": b'\x01<preset company="ostrid ltd" product="dravik"/>',
        "not-xml": b"\x00<preset name=\"\xff\"",
        # Names with characters XML cannot hold (a control character, a lone surrogate).
        "name-control-character": b'\x02<?xml version="1.0"?><preset company="ostrid ltd" product="dravik"/>',
        "name-surrogate": b'\x06<?xml version="1.0"?><preset company="ostrid ltd" product="dravik"/>',
    },
    "backup_files": {
        # First byte even: a user-IR file.
        "kvb": b"\x00" + kvb([1, -2, 8388607, -8388608]),
        "kvb-empty": b"\x00" + kvb([]),
        "kvb-lower-magic": b"\x00" + kvb([1, 2], magic=b"kvb\x00"),
        "kvb-cut-word": b"\x00" + kvb([1, 2, 3])[:-2],
        "kvb-count-beyond": b"\x00" + kvb([1, 2], count=1 << 40),
        "kvb-count-huge": b"\x00" + kvb([], count=0xFFFFFFFFFFFFFFFF),
        "kvb-no-name-end": b"\x00KVB\x00" + struct.pack("<iii", 1, 1, 0) + b"A" * 300,
        # First byte odd: an index.
        "index": b"\x01" + backup_index(
            b'<presets><preset position="5"><name>Lead</name></preset></presets>'
            b'<user-irs><ir bank="0" slot="7"><name>Room</name></ir>'
            b'<ir bank="1" slot="2" file="Room_2_2.kvb"><name>Room</name></ir></user-irs>'
            b'<cabinets><cabinet slot="0"><name>Ashbourne 4x12</name></cabinet></cabinets>'
            b'<model><parameters name="setup" firmware="4.13.0" remote="5.0.9"><parameter-set name="s"/>'
            b"</parameters></model>"),
        "index-escaping-names": b"\x01" + backup_index(
            b'<presets><preset position="12"><name>../../escaped</name></preset>'
            b'<preset position="1"><name>..</name></preset><preset position="2"><name>/abs</name></preset></presets>'
            b'<user-irs><ir bank="1" slot="0"><name>../../etc/passwd</name></ir>'
            b'<ir bank="1" slot="1"><name>.</name></ir><ir bank="1" slot="2" file=".."><name>x</name></ir>'
            b'<ir bank="1" slot="3" file="../up.kvb"><name>x</name></ir>'
            b'<ir bank="2147483647" slot="3"><name>Huge</name></ir></user-irs>'),
        "index-version-2": b"\x01" + backup_index(b"", header=BACKUP_HEADER.replace(b">1<", b">2<")),
        "index-no-header": b"\x01" + backup_index(b"<presets/>", header=b""),
        "index-other-root": b"\x01" + backup_index(b"", root=b"some-root"),
        "index-entities": b"\x01" + b'<!DOCTYPE a [<!ENTITY e "x">]><a>&e;</a>',
    },
    "cabinet_file": {
        "file": b"\x00" + zlib.compress(CABINET),
        "document": b"\x01" + CABINET,
        "bad-version": b"\x01" + CABINET.replace(b'Version="2"', b'Version="1"'),
        "odd-hex": b"\x01" + CABINET.replace(b"0102030405060708", b"0102Z"),
        "not-zlib": b"\x00" + CABINET,
        "truncated": b"\x00" + zlib.compress(CABINET)[:40],
        # Hexadecimal values where the reading decodes them before parsing, and where it must not.
        "data-everywhere": b"\x01" + CABINET.replace(
            b"<Image ",
            b"<!-- Data='0a0b' --><VazDsc>see Data=\"0c0d\"</VazDsc><Image Other='x Data=\"0e0f\"' "
            b"Data = '1A1b'/><Image Data=\"2a2b\"/><mics><mic Data=\"3a3b\"/></mics><IMAGE_B ",
        ),
        "data-escaped": b"\x01" + CABINET.replace(b"0102030405060708", b"0102&#x30;3 04\n05&amp;06"),
        "data-unclosed": b"\x01" + CABINET.replace(b'0708"/>', b"0708"),
    },
}


def main():
    for target, seeds in SEEDS.items():
        folder = os.path.join(ROOT, target)
        os.makedirs(folder, exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(folder, "seed-" + name), "wb") as out:
                out.write(data)


if __name__ == "__main__":
    main()
