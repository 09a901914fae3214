#!/usr/bin/env python3
"""Writes the hand-made seeds of the fuzz targets (fuzz/corpus/<target>/).

Seeds reach what random bytes seldom build: a whole framed reply, a job file
with digests, a compressed file, an answer of a time server, framed commands.
Jet and tariff files come from tests/fixtures and the run script.
    fuzz/make-seeds.py        (rewrites the seed files)
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8"))


# The Jet child's reply: [tag][u32 length][payload].
def frame(tag, payload=b""):
    return tag.encode() + struct.pack("<I", len(payload)) + payload


def text(s):
    b = s.encode("utf-8")
    return struct.pack("<I", len(b)) + b


def value(kind, data=b""):
    return bytes([kind]) + data


row = struct.pack("<I", 4) + value(0) + value(1, b"\x01") + value(2, struct.pack("<q", -7)) + value(6, text("Grüße"))
field = text("Beginn") + bytes([7]) + struct.pack("<I", 0) + bytes([4])
index = text("PrimaryKey") + text("Beginn") + bytes([3])
definition = text("Verbindungen") + struct.pack("<I", 1) + field + struct.pack("<I", 1) + index
put("jet_reply", "open", frame("V", struct.pack("<I", 4)) + frame("T", text("Verbindungen"))
    + frame("P", text("VNVersion") + value(6, text("5.30"))) + frame("Z"))
put("jet_reply", "table", frame("D", definition) + frame("Z"))
put("jet_reply", "rows", frame("R", row) * 3 + frame("Z"))
put("jet_reply", "error", frame("E", struct.pack("<I", 3265) + text("Element nicht gefunden.")))

# Compressed downloads: "SZDD" header, 'A', a byte, the expanded length, then
# groups of a flag byte and eight literals or back references.
def szdd(plain):
    out = b"SZDD\x88\xf0\x27\x33A\x00" + struct.pack("<I", len(plain))
    for i in range(0, len(plain), 8):
        chunk = plain[i:i + 8]
        out += bytes([0xFF]) + chunk
    return out


put("lz_expand", "literals", szdd(b"Tarifdaten " * 20))
put("lz_expand", "reference", b"SZDD\x88\xf0\x27\x33A\x00" + struct.pack("<I", 40) + b"\x03ab\xf0\xf0" + b"\x00" * 8)
put("lz_expand", "plain", b"kein komprimierter Inhalt")
put("update_file", "plain-text", b"\x00Dies ist keine Tarifdatei.")
put("update_file", "compressed-text", b"\x01" + szdd(b"SQLite format 3\x00" + b"\x00" * 84))

h = "a" * 64
put("update_texts", "jobs", "\x00PROVIDER::ADD::Tarif A::a.vnp::" + h + "\r\nCARRIER::UPDATE::Telco::telco.vnt::"
    + h.upper() + "\r\nPROVIDER::REMOVE::Tarif B::b.vnp\r\nVNFILE::ADD::x.exe::x.exe::" + h + "\r\n")
put("update_texts", "version", "\x015.31\r\n")

# An SNTP answer: mode 4, stratum 2, transmit time in 2026.
ntp = bytearray(48)
ntp[0] = 0x24
ntp[1] = 2
ntp[40:44] = struct.pack(">I", 3_975_000_000)
put("time_answer", "answer", bytes(ntp))

put("settings_ini", "settings", "[CurrentSettings]\r\nLastVersionCheckVersionFound=5.30\r\n; Kommentar\r\n"
    "[Anna_Options]\r\nWährung=€\r\nPfad=C:%5CProgramme\r\n")
put("session", "session", '{"v":1,"benutzername":"Anna","ursprungsbenutzername":"anna","datenordner":"/home/a/",'
    '"verbindungsDb":"/home/a/Vantrel530.mdb","benutzerDb":"/home/a/u.dat","key":"AAEC","keinRecht":'
    '{"loeschen":true},"userCount":2,"bLand":1,"waehrung":"€","currencyDecimals":2}')
for name, args in {"counter": ["/StartRas", "Büro*#+", "/AutoBeenden", "/Benutzer", "Anna"],
                   "management": ["/Usr", "Anna Maier", "/hWnd", "12345"],
                   "monitor": ["/hwnd:xxxx2", "/test"],
                   "editor": ["/Prop", "Surf & Spar", "/Benutzer", "Anna", "/hWnd", "4711"],
                   "chart": ["Surf & Spar 24", "/Benutzer", "Anna"]}.items():
    put("command_line", name, "\x00".join(args))


def command(t):
    b = t.encode("utf-8")
    return struct.pack(">I", len(b)) + b


put("command_frames", "two", command("INTERNET-TARIFE_AKTUALISIEREN") + command("SITZUNG_DATEN|+|{}"))
put("command_frames", "cut", command("BEENDEN")[:6])

# The crash-recovery record: 1110 bytes, two OLE dates first, texts padded with blanks.
record = bytearray(b" " * 1110)
struct.pack_into("<dd", record, 0, 45000.5, 45000.6)
record[16:25] = b"Testtarif"
put("restore_record", "record", bytes(record))

# Web server answers (first byte: the update's download or the survey).
ok = b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 4\r\n\r\n2.71"
put("http_reply", "update-ok", b"\x00" + ok)
put("http_reply", "update-chunked", b"\x00HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\n2.71\r\n0\r\n\r\n")
put("http_reply", "update-cut", b"\x00HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nzu kurz")
put("http_reply", "update-missing", b"\x00HTTP/1.0 404 Not Found\r\n\r\n")
put("http_reply", "survey-ok", b"\x01" + ok)
put("http_reply", "survey-error", b"\x01HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n")

# Texts into the counter's boxes; the first byte is the state they meet
# (1 may end, 2 recording, 4 dial-up monitoring, 8 CAPI checked, 16 logged on).
for name, flags, t in [("session", 16, "SITZUNG_ANFORDERN|+|12345"),
                       ("key", 16, "SCHLUESSEL_ANFORDERN|+|12345|anna"),
                       ("password", 16, "KENNWORT_SETZEN|+|12345|YW5uYQ==|geheim"),
                       ("end", 1, "BEENDEN"),
                       ("logoff-recording", 2, "ABMELDEN"),
                       ("database", 0, "BUILD_NEW_DATABASE|+|/tmp/../tmp/Vantrel530.mdb"),
                       ("holidays", 0, "FEIERTAGE_ZURÜCKSETZEN|+|/home/a/Vantrel530.mdb"),
                       ("handle", 8, "VNAPP_HANDLE_SENT|+|4711"),
                       ("status", 2, "VERBINDUNGSSTATUS_MELDEN"),
                       ("isdn-call", 4, "1:> besetzt,030123456,1\x001:,,,0"),
                       ("isdn-dialer", 0, "1:> ruft,09001234567\x00ERROR: CAPI nicht installiert!")]:
    put("counter_commands", name, bytes([flags]) + t.encode("utf-8"))

# Texts into VNApp's command box; the first byte picks the area (and 0x80 withholds "Beenden").
for name, area, t in [("connected", 2, "VERBINDUNG_HERGESTELLT|+|Surf & Spar"),
                      ("disconnected", 0x80, "VERBINDUNG_GETRENNT"),
                      ("status", 0, "VERBINDUNGSSTATUS_MELDUNG|+|KEINE VERBINDUNG"),
                      ("budgets", 1, "BUDGETS_UND_VERBINDUNGEN_AKTUALISIEREN"),
                      ("today", 0, "WECHSELN_ZU_VERBINDUNGEN_HEUTIGE"),
                      ("end", 3, "BEENDEN"),
                      ("capi", 4, "1:CAPI 2.0")]:
    put("management_commands", name, bytes([area]) + t.encode("utf-8"))

# The counter's answers; the first byte picks the request (session, key, password).
put("session_reply", "session", b"\x00SITZUNG_DATEN|+|" + open(os.path.join(HERE, "corpus", "session", "session"), "rb").read())
put("session_reply", "refused-then-data", b"\x00SITZUNG_VERWEIGERT\x00SITZUNG_DATEN|+|{}")
put("session_reply", "key", b"\x01SCHLUESSEL_DATEN|+|AAECAwQ=")
put("session_reply", "key-refused", b"\x01SCHLUESSEL_VERWEIGERT|+|Nur der Administrator.")
put("session_reply", "password", b"\x02KENNWORT_GESETZT")
put("session_reply", "password-refused", b"\x02fremd\x00KENNWORT_VERWEIGERT")

put("monitor_commands", "close", "WM_CLOSE")
put("monitor_commands", "other", "WM_CLOSE|+|jetzt")

put("tool_command_line", "uninstall", "/uninstallmode")
put("tool_command_line", "repair", "-x\x00/RepairDBs")
