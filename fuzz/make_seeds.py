#!/usr/bin/env python3
"""Writes the hand-made seeds of the fuzz corpora (fuzz/corpus/<target>/seed-*).

Inputs that a fuzzer found are added beside them under their own names and kept. Run this
again after changing a seed here; it only rewrites the seed-* files.
"""

import os
import struct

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
