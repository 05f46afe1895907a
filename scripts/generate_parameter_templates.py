#!/usr/bin/env python3
"""Writes the parameter templates of every unit type under resources/config/parameters.

Each unit type's folder holds "calvora.xml" (the tree of the unit's model) and the reusable
parameter-set templates "*.vqmt" it instantiates. Every "int" parameter names the unit value it
is bound to in "calvora-index"; "pod_int" parameters are the editor's own state and are never
sent. The three session files hold the editor's per-session state that is not on the unit.

The generated files are committed; run this again after changing it:
    python3 scripts/generate_parameter_templates.py
"""

import os
import sys
from xml.sax.saxutils import quoteattr

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "config", "parameters")

# Value converters by name (see common::UIConverterFactory) with their settings.
MIDI_PERCENT = ("midi_percent", {})
ON_OFF = ("user_message", {"context": "Dialogs/SetupManager/Choices/OnOff"})


def shifted(shift):
    return ("shifted_values", {"shift": str(shift)})


def db(offset):
    return ("dBLinear", {"offset": str(offset)})


def eq_frequency(base):
    return ("eq_frequency", {"base": str(base)})


def choices(name):
    return ("user_message", {"context": "Dialogs/SetupManager/Choices/" + name})


class P:
    """One parameter element."""

    def __init__(self, name, kind, index=None, lo=0, hi=1, value=None, converter=None, unit=None, label=None):
        self.name, self.kind, self.index = name, kind, index
        self.lo, self.hi, self.value = lo, hi, value
        self.converter, self.unit, self.label = converter, unit, label

    def xml(self, indent):
        pad = " " * indent
        attrs = [("name", self.name), ("type", self.kind)]
        if self.index:
            attrs.append(("calvora-index", self.index))
        if self.unit:
            attrs.append(("unit", self.unit))
        if self.kind != "string":
            attrs += [("min", str(self.lo)), ("max", str(self.hi)), ("default", str(self.default()))]
        if self.value is not None:
            attrs.append(("value", str(self.value)))
        head = pad + "<parameter " + " ".join("%s=%s" % (k, quoteattr(v)) for k, v in attrs)
        children = []
        if self.converter:
            ctype, settings = self.converter
            cattrs = [("type", ctype)] + sorted(settings.items())
            children.append(pad + "  <converter " + " ".join("%s=%s" % (k, quoteattr(v)) for k, v in cattrs) + "/>")
        if self.label:
            children.append(pad + "  <label>" + self.label + "</label>")
        if not children:
            return [head + "/>"]
        return [head + ">"] + children + [pad + "</parameter>"]

    def default(self):
        return self.value if self.value is not None else self.lo


def switch(name, index, label=None):
    return P(name, "int", index, 0, 1, label=label)


def knob(name, index, label=None, hi=127):
    return P(name, "int", index, 0, hi, converter=MIDI_PERCENT, unit="%", label=label)


class S:
    """One parameter-set element: inline children, or an instance of a template."""

    def __init__(self, name, items=(), template=None, set_type=None):
        self.name, self.items, self.template, self.set_type = name, list(items), template, set_type

    def xml(self, indent):
        pad = " " * indent
        if self.template:
            return [pad + "<parameter-set name=%s template=%s/>" % (quoteattr(self.name), quoteattr(self.template))]
        head = pad + "<parameter-set name=%s" % quoteattr(self.name)
        if self.set_type:
            head += " type=%s" % quoteattr(self.set_type)
        lines = [head + ">"]
        # Parameters first, then child sets: the order the model builder reads them in.
        for item in self.items:
            if isinstance(item, P):
                lines += item.xml(indent + 2)
        for item in self.items:
            if isinstance(item, S):
                lines += item.xml(indent + 2)
        return lines + [pad + "</parameter-set>"]


# ---- reusable templates, the same for every unit type

def template_sets():
    eq_bases = [100, 250, 700, 2000, 6000]
    return {
        "power-amp": [
            switch("on-off", "PARAM_SIMUAMP", "Power amp"),
            P("model", "int", "PARAM_SIMUAMP_MODELE", 0, 7, converter=shifted(1), label="Tubes"),
            knob("gain", "PARAM_SIMUAMP_GAIN", "Gain"),
            knob("presence", "PARAM_SIMUAMP_PRESENCE", "Presence"),
            knob("depth", "PARAM_SIMUAMP_DEPTH", "Depth"),
            switch("character", "PARAM_SIMUAMP_CHARACTER", "Character"),
        ],
        "eq": [switch("on-off", "PARAM_EQ", "Equalizer"),
               P("mode", "int", "PARAM_EQ_MODE", 0, 2, label="Mode")]
        + [P("f%d" % i, "int", "PARAM_EQ_F%d" % i, 0, 24, value=12, converter=db(12), unit="dB",
             label="Band %d" % (i + 1)) for i in range(5)]
        + [P("freq-low", "int", "PARAM_EQ_FREQ_LOW", 0, 127, value=64, converter=eq_frequency(60), unit="Hz",
             label="Low cut")]
        + [P("freq-f%d" % i, "int", "PARAM_EQ_FREQ_F%d" % i, 0, 127, value=64, converter=eq_frequency(eq_bases[i]),
             unit="Hz", label="Band %d frequency" % (i + 1)) for i in range(5)],
        "reverb": [
            switch("on-off", "PARAM_REVERB", "Reverb"),
            P("room", "int", "PARAM_REVERB_ROOM", 0, 7, label="Room"),
            knob("dry-wet", "PARAM_REVERB_DRYWET", "Dry/wet"),
        ],
        "mic-1": mic("", "Microphone 1"),
        "mic-2": mic("_2", "Microphone 2"),
        "user-ir-1": user_ir_slot("", 0),
        "user-ir-2": user_ir_slot("_2", 1),
        "input-monitor": meter("INFOS_DSP_VOLUME_IN", "INFOS_DSP_INPUT_CLIP"),
        "output-monitor": meter("INFOS_DSP_VOLUME_OUT", "INFOS_DSP_OUTPUT_CLIP")
        + [P("setup-level", "int", "SETUP_LEVEL", 0, 127, converter=MIDI_PERCENT, unit="%", label="Master level"),
           switch("setup-mute", "SETUP_MUTE", "Mute")],
        "arcade-output-monitor": meter("INFOS_DSP_VOLUME_OUT", "INFOS_DSP_OUTPUT_CLIP"),
        "user-ir-handler": [
            P("wave0", "int", "PARAM_SIMUHP_WAVE0", 0, 127),
            P("wave1", "int", "PARAM_SIMUHP_WAVE1", 0, 127),
            P("wave0-bank", "int", "PARAM_SIMUHP_FOLDER_IR_0", 0, 4),
            P("wave1-bank", "int", "PARAM_SIMUHP_FOLDER_IR_1", 0, 4),
            P("speaker_filename0", "string", "FILENAME0"),
            P("speaker_filename1", "string", "FILENAME1"),
        ],
        "status": [
            P("binary-values", "int", "INFOS_DSP_BINARY_VALUES", 0, 255),
            P("error", "int", "INFO_DSP_ERROR", 0, 255),
            P("silence", "int", "INFOS_DSP_SILENCE", 0, 1),
        ],
        "ir-manager-options": [
            P("definition", "pod_int", None, 0, 3, value=1),
            P("latency", "pod_int", None, 0, 2, value=0),
        ],
    }


def mic(suffix, label):
    return [
        P("position", "int", "PARAM_SIMUHP_POSITION" + suffix, 0, 1, value=1, label=label + " front/rear"),
        knob("distance", "PARAM_SIMUHP_DISTANCE" + suffix, label + " distance"),
        knob("center", "PARAM_SIMUHP_CENTER" + suffix, label + " offset"),
        switch("mute", "PARAM_SIMUHP_MUTE" + suffix, label + " mute"),
        switch("phase", "PARAM_SIMUHP_PHASE" + suffix, label + " phase"),
        knob("level", "PARAM_SIMUHP_LEVEL" + suffix, label + " level"),
    ]


def user_ir_slot(suffix, slice_number):
    label = "IR %s" % "AB"[slice_number]
    return [
        P("slice-number", "pod_int", None, 0, 1, value=slice_number),
        switch("mute", "PARAM_SIMUHP_MUTE" + suffix, label + " mute"),
        switch("phase", "PARAM_SIMUHP_PHASE" + suffix, label + " phase"),
        knob("level", "PARAM_SIMUHP_LEVEL" + suffix, label + " level"),
    ]


def meter(volume, clip):
    return [P("volume", "int", volume, 0, 255), P("clipping", "int", clip, 0, 1)]


# ---- the setup values each table variant has (besides level, mute and the preset state)

SETUP_ENTRIES = {
    "SETUP_ON_OFF": P("on-off", "int", "SETUP_ON_OFF", 0, 1, value=1, converter=ON_OFF),
    "SETUP_FOOTSWITCH_A": P("footswitch-a", "int", "SETUP_FOOTSWITCH_A", 0, 3, converter=choices("Footswitch")),
    "SETUP_FOOTSWITCH_HOLD_A": P("footswitch-hold-a", "int", "SETUP_FOOTSWITCH_HOLD_A", 0, 3,
                                 converter=choices("FootswitchHold")),
    "SETUP_FOOTSWITCH_B": P("footswitch-b", "int", "SETUP_FOOTSWITCH_B", 0, 3, converter=choices("Footswitch")),
    "SETUP_FOOTSWITCH_HOLD_B": P("footswitch-hold-b", "int", "SETUP_FOOTSWITCH_HOLD_B", 0, 3,
                                 converter=choices("FootswitchHold")),
    "SETUP_SPDIF_FREQ": P("spdif-frequency", "int", "SETUP_SPDIF_FREQ", 0, 2, converter=choices("SpdifFrequency")),
    "SETUP_SPDIF_MODE": P("spdif-mode", "int", "SETUP_SPDIF_MODE", 0, 1, converter=choices("SpdifMode")),
    "SETUP_MIDI_CC": P("midi-cc", "int", "SETUP_MIDI_CC", 0, 1, converter=ON_OFF),
    "SETUP_MIDI_PC": P("midi-pc", "int", "SETUP_MIDI_PC", 0, 1, converter=ON_OFF),
    "SETUP_MIDI_CHANNEL": P("midi-channel", "int", "SETUP_MIDI_CHANNEL", 0, 15, converter=shifted(1)),
    "SETUP_AUX_LEVEL": P("aux-level", "int", "SETUP_AUX_LEVEL", 0, 127, value=100, converter=MIDI_PERCENT, unit="%"),
    "SETUP_AUX_MUTE": P("aux-mute", "int", "SETUP_AUX_MUTE", 0, 1, converter=ON_OFF),
    "SETUP_OPTIM": P("optimisation", "int", "SETUP_OPTIM", 0, 1, converter=ON_OFF),
    "SETUP_DISPLAY_BRIGHTNESS": P("display-brightness", "int", "SETUP_DISPLAY_BRIGHTNESS", 0, 10, value=7,
                                  converter=shifted(0)),
    "SETUP_SCREENSAVER_TYPE": P("screensaver-type", "int", "SETUP_SCREENSAVER_TYPE", 0, 3,
                                converter=choices("ScreensaverType")),
    "SETUP_SCREENSAVER_TIME": P("screensaver-time", "int", "SETUP_SCREENSAVER_TIME", 0, 60, value=10,
                                converter=shifted(0), unit="min"),
    "SETUP_CCIR_PHASE": P("ccir-phase", "int", "SETUP_CCIR_PHASE", 0, 1, converter=choices("Phase")),
    "SETUP_CCIR_PRESENCE": P("ccir-presence", "int", "SETUP_CCIR_PRESENCE", 0, 1, converter=ON_OFF),
}

# Entries the unit keeps without meaning to the user: bound so that the model mirrors them,
# but kept out of the setup dialog.
RESERVED_ENTRIES = {
    "DUMMY_CCIR_PRESENCE": P("ccir-presence", "int", "DUMMY_CCIR_PRESENCE", 0, 255),
    "DUMMY_AUX_LEVEL": P("aux-level", "int", "DUMMY_AUX_LEVEL", 0, 255),
    "DUMMY_AUX_MUTE": P("aux-mute", "int", "DUMMY_AUX_MUTE", 0, 255),
}

VARIANT_SETUP = {
    "A": ["SETUP_ON_OFF", "SETUP_FOOTSWITCH_A", "SETUP_FOOTSWITCH_HOLD_A", "SETUP_FOOTSWITCH_B",
          "SETUP_FOOTSWITCH_HOLD_B", "SETUP_SPDIF_FREQ", "SETUP_SPDIF_MODE", "SETUP_MIDI_CC", "SETUP_MIDI_PC",
          "SETUP_MIDI_CHANNEL", "DUMMY_CCIR_PRESENCE", "DUMMY_AUX_LEVEL", "DUMMY_AUX_MUTE"],
    "B": ["SETUP_ON_OFF", "SETUP_AUX_LEVEL", "SETUP_AUX_MUTE", "SETUP_OPTIM", "SETUP_DISPLAY_BRIGHTNESS",
          "SETUP_SCREENSAVER_TYPE", "SETUP_SCREENSAVER_TIME"],
    "C": ["SETUP_ON_OFF"],
    "D": ["SETUP_ON_OFF", "SETUP_MIDI_CC", "SETUP_MIDI_PC", "SETUP_MIDI_CHANNEL", "SETUP_CCIR_PHASE",
          "SETUP_CCIR_PRESENCE"],
    "E": ["SETUP_ON_OFF", "SETUP_MIDI_CC", "SETUP_MIDI_PC", "SETUP_MIDI_CHANNEL"],
}

# Folder (as the unit session chooses it) -> (model name, table variant, star preset position,
# cabinet slots). Embedded sub-types are written in lower-case hexadecimal, -1 as 32 bits.
UNIT_TYPES = [
    ("arvo", "arvo", "A", 128, 32),
    ("vantor", "vantor", "A", 128, 32),
    ("vantorm", "vantor-m", "B", 128, 32),
    ("embedded/3", "fennor-ir", "D", 128, 32),
    ("embedded/4", "morvik-brask", "E", 128, 32),
    ("embedded/5", "embedded", "E", 128, 32),
    ("embedded/ffffffff", "generic-embedded", "E", 128, 32),
    ("ostriddravik", "ostrid-dravik", "C", 3, 8),
]


def unit_tree(model_name, variant, star_position, cabinet_slots):
    setup_names = VARIANT_SETUP[variant]
    setup = [SETUP_ENTRIES[n] for n in setup_names if n in SETUP_ENTRIES]
    reserved = [RESERVED_ENTRIES[n] for n in setup_names if n in RESERVED_ENTRIES]
    monitors = lambda output: S("monitors", [S("input", template="input-monitor"), S("output", template=output)])
    items = [
        P("mode", "int", "PARAM_PRESET_MODE", 0, 2, label="Mode"),
        P("speaker_mode", "int", "PARAM_SIMUHP_PREVIEW", 0, 2),
        P("setup-level", "int", "SETUP_LEVEL", 0, 127, converter=MIDI_PERCENT, unit="%", label="Master level"),
        switch("setup-mute", "SETUP_MUTE", "Mute"),
        S("arcade", [
            switch("guitar-bass", "PARAM_ARCADE_GUITARBASS", "Guitar/bass"),
            knob("power-amp", "PARAM_ARCADE_POWERAMP", "Power amp"),
            knob("distance", "PARAM_ARCADE_DISTANCE", "Distance"),
            knob("tone", "PARAM_ARCADE_TONE", "Tone"),
            knob("contour", "PARAM_ARCADE_CONTOUR", "Contour"),
            knob("output-level", "PARAM_ARCADE_LEVEL", "Preset level"),
            P("room", "int", "PARAM_REVERB_ROOM", 0, 7, label="Room"),
            P("miking-on-off", "pod_int", None, 0, 1, value=1),
            monitors("arcade-output-monitor"),
        ]),
        S("simulation", [
            knob("preset-level", "PARAM_PRESET_LEVEL", "Preset level"),
            P("view-point", "pod_int", None, 0, 1, value=0),
            S("power-amp", template="power-amp"),
            S("eq", template="eq"),
            S("reverb", template="reverb"),
            S("miking", [switch("on-off", "PARAM_SIMUHP", "Cabinet simulation"),
                         S("mic-1", template="mic-1"), S("mic-2", template="mic-2")]),
            monitors("output-monitor"),
        ]),
        S("user-ir", [
            knob("preset-level", "PARAM_PRESET_LEVEL", "Preset level"),
            S("power-amp", template="power-amp"),
            S("eq", template="eq"),
            S("reverb", template="reverb"),
            S("user-ir", [switch("on-off", "PARAM_SIMUHP", "User IR"),
                          S("user-ir-1", template="user-ir-1"), S("user-ir-2", template="user-ir-2")]),
            monitors("output-monitor"),
        ]),
        S("cabinet-handler", [
            P("speaker", "int", "PARAM_SIMUHP_SPEAKER", 0, cabinet_slots - 1),
            P("mic-0", "int", "PARAM_SIMUHP_MIC", 0, 15),
            P("mic-1", "int", "PARAM_SIMUHP_MIC_2", 0, 15),
            P("mic-0-position", "int", "PARAM_SIMUHP_POSITION", 0, 1, value=1),
        ]),
        S("user-ir-handler", template="user-ir-handler"),
        S("preset", [
            P("current", "int", "SETUP_PRESET", 0, star_position),
            P("modified-source", "int", "SETUP_PRESET_SOURCE", 0, star_position - 1),
            P("star-preset-available", "int", "SETUP_FLAG_PRESET_MODIF", 0, 1),
            P("name", "string", "PRESET_NAME"),
        ]),
        S("calvora-setup", setup),
        S("status", template="status"),
        S("options", [S("ir-manager", template="ir-manager-options")]),
    ]
    if reserved:
        items.append(S("reserved-setup", reserved))
    return S("calvora", items, set_type=model_name + "-calvora")


def session_tree():
    # "active-menu": the key of the page a unit window shows (0 arcade, 1 simulation, 2 user IR,
    # 3 memory, 4 presets, 5 user-IR manager).
    return S("session", [P("active-menu", "int", None, 0, 5, value=0), S("cabinet-handler", [
        P("calvora", "int", None, 0, 1, value=1),
        P("computer", "int", None, 0, 1, value=1),
        P("store", "int", None, 0, 1, value=1),
        P("search-text", "string"),
    ])], set_type="session")


HEADER = '<?xml version="1.0" encoding="UTF-8"?>\n<!-- Generated by scripts/generate_parameter_templates.py: edit the script, not this file. -->\n'


def write(path, lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = HEADER + "\n".join(lines) + "\n"
    temporary = path + ".tmp"
    with open(temporary, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    os.replace(temporary, path)


def template_lines(name, items):
    set_ = S(name, items)
    lines = set_.xml(0)
    # A template is keyed by its "type".
    lines[0] = "<parameter-set type=%s>" % quoteattr(name)
    return lines


def main():
    templates = template_sets()
    for folder, model_name, variant, star, slots in UNIT_TYPES:
        base = os.path.join(ROOT, *folder.split("/"))
        for name, items in templates.items():
            write(os.path.join(base, name + ".vqmt"), template_lines(name, items))
        write(os.path.join(base, "calvora.xml"), unit_tree(model_name, variant, star, slots).xml(0))
    for session in ("default_session.xml", "vantorm_session.xml", "morvik_brask_session.xml"):
        write(os.path.join(ROOT, session), session_tree().xml(0))
    return 0


if __name__ == "__main__":
    sys.exit(main())
