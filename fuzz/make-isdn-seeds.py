#!/usr/bin/env python3
"""Writes the hand-made seeds of the D-channel decoder's fuzz corpus (fuzz/corpus/isdn/).

Each seed is a sequence of records [controller][clock step][length][frame], the input
format of fuzz/IsdnFrameSequence.h. The seeds reach what random bytes seldom build:
a full slot table, clearing across slots, and hold/resume.
    fuzz/make-isdn-seeds.py        (rewrites the seed files)
"""
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "isdn")

SETUP, SETUP_ACK, CALL_PROC, CONNECT, CONNECT_ACK = 0x05, 0x0D, 0x02, 0x07, 0x0F
SUSPEND_ACK, RESUME_ACK, DISCONNECT, RELEASE, RELEASE_COMPLETE = 0x2D, 0x2E, 0x45, 0x4D, 0x5A
INFORMATION = 0x7B
TEI64, TEI65, TEI66 = 0x81, 0x83, 0x85


def ie(ident, content):
    return bytes([ident, len(content)]) + bytes(content)


def speech():
    return ie(0x04, [0x80, 0x90, 0xA3])


def channel(b):
    return ie(0x18, [0x88 | b])


def calling(digits):
    return ie(0x6C, [0x21, 0x83] + list(digits.encode()))


def called(digits):
    return ie(0x70, [0x81] + list(digits.encode()))


def q931(ref, from_destination, mtype, *ies):
    return bytes([0x08, 0x01, (ref & 0x7F) | (0x80 if from_destination else 0), mtype]) + b"".join(ies)


def i_frame(tei, message, from_network=False):
    return bytes([0x02 if from_network else 0x00, tei, 0x00, 0x00]) + message


def ui_frame(message):
    return bytes([0x02, 0xFF, 0x03]) + message


def rr(tei):
    return bytes([0x02, tei, 0x01, 0x01])


def record(frame, controller=1, step=0):
    return bytes([controller, step, len(frame)]) + frame


def full_slot_table():
    out = b""
    for ctrl in (1, 2):
        # Ten incoming offers fill the controller's slots; the eleventh is dropped.
        for ref in range(1, 12):
            out += record(ui_frame(q931(ref, False, SETUP, speech(), channel(1 + ref % 2),
                                        calling("30123%02d" % ref), called("47%02d" % ref))), ctrl)
        # A terminal's own SETUP finds no free slot either.
        out += record(i_frame(TEI64, q931(40, False, SETUP, speech(), called("0891234567"))), ctrl)
        # CALL PROCEEDING and CONNECT of unknown calls empty the controller and take its first slot.
        out += record(i_frame(TEI64, q931(41, True, CALL_PROC, channel(1)), True), ctrl, 1)
        out += record(rr(TEI64), ctrl, 1)
    # Ten own calls on controller 3, one after another, each to its CONNECT.
    for ref in range(50, 60):
        out += record(i_frame(TEI64 + 2 * (ref % 3), q931(ref, False, SETUP, speech(), called("0301%03d" % ref))), 3)
        out += record(i_frame(TEI64 + 2 * (ref % 3), q931(ref, True, CONNECT, channel(1)), True), 3)
    out += record(rr(TEI64), 3, 20)
    return out


def cross_slot_clearing():
    out = b""
    # Broadcast offers of one call on B2 to several terminals, another on B1.
    out += record(ui_frame(q931(9, False, SETUP, speech(), channel(2), calling("301234567"), called("4711"))))
    out += record(ui_frame(q931(10, False, SETUP, speech(), channel(2), calling("301234567"), called("4712"))))
    out += record(ui_frame(q931(11, False, SETUP, speech(), channel(1), calling("40999"), called("4711"))))
    # Terminal TEI 64 answers: CONNECT, the network's CONNECT ACKNOWLEDGE.
    out += record(i_frame(TEI64, q931(9, True, CONNECT)), 1, 1)
    out += record(i_frame(TEI64, q931(9, False, CONNECT_ACK, channel(2)), True))
    # RELEASE of another terminal is not this call's; then the network releases it,
    # which also frees the other offers on B2.
    out += record(i_frame(TEI65, q931(9, True, RELEASE)))
    out += record(rr(TEI64), 1, 10)
    out += record(i_frame(TEI64, q931(9, False, DISCONNECT), True))
    out += record(i_frame(TEI64, q931(9, False, RELEASE), True))
    out += record(i_frame(TEI64, q931(9, True, RELEASE_COMPLETE)))
    # The same on a second controller, cleared by RELEASE COMPLETE of the broadcast offer.
    out += record(ui_frame(q931(20, False, SETUP, speech(), channel(1), calling("301"))), 2)
    out += record(ui_frame(q931(21, False, SETUP, speech(), channel(1), calling("302"))), 2)
    out += record(i_frame(TEI66, q931(20, True, CONNECT, channel(1))), 2, 2)
    out += record(i_frame(TEI66, q931(20, False, RELEASE_COMPLETE), True), 2)
    out += record(ui_frame(q931(22, False, SETUP, speech(), channel(2))), 2, 16)
    return out


def suspend_resume():
    out = b""
    out += record(i_frame(TEI64, q931(5, False, SETUP, speech(), channel(1), called("0891234567"))))
    out += record(i_frame(TEI64, q931(5, True, SETUP_ACK), True))
    out += record(i_frame(TEI64, q931(5, False, INFORMATION, called("8"))))
    out += record(i_frame(TEI64, q931(5, True, CALL_PROC, channel(1)), True))
    out += record(i_frame(TEI64, q931(5, True, CONNECT), True), 1, 3)
    # Held by SUSPEND ACKNOWLEDGE, resumed under a new call reference.
    out += record(i_frame(TEI65, q931(5, False, SUSPEND_ACK)))
    out += record(i_frame(TEI64, q931(5, True, SUSPEND_ACK), True), 1, 5)
    out += record(rr(TEI64), 1, 50)
    out += record(i_frame(TEI64, q931(12, True, RESUME_ACK), True), 1, 1)
    out += record(i_frame(TEI64, q931(12, False, DISCONNECT)), 1, 10)
    out += record(rr(TEI64), 1, 31)
    # A second hold that is never resumed runs out after 180 s; a RESUME with nothing
    # held takes a free slot.
    out += record(i_frame(TEI64, q931(20, True, CONNECT), True))
    out += record(i_frame(TEI64, q931(20, True, SUSPEND_ACK), True))
    for _ in range(4):
        out += record(rr(TEI64), 1, 50)
    out += record(i_frame(TEI64, q931(30, True, RESUME_ACK), True))
    return out


SEEDS = {
    "seed-full-slot-table": full_slot_table,
    "seed-cross-slot-clearing": cross_slot_clearing,
    "seed-suspend-resume": suspend_resume,
}

if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, build in SEEDS.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(build())
    sys.stdout.write("wrote %d seeds to %s\n" % (len(SEEDS), OUT))
