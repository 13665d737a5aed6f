#!/usr/bin/python3
"""What a screen reader is told about the main window's fields, read through AT-SPI from the real
program: each spin field's name is the heading that stands for it and its value is the number the
field reads from its text; each check box is named by its caption.
Run it inside scripts/xsession.sh --a11y. Usage: accessible_fields_test.py TOLVIK_EXECUTABLE
"""
import os
import subprocess
import sys

import pyatspi

from user_session_test import CAPTION, application, check, click, find, own_state, page_panel, press, wait_for, walk, xdotool

# Per page, in the order of the page's controls: the field's accessible name and its value at start.
FIELDS = [
    [("с какого слово начать", 0), ("пауза в показе милисек", 1000)],
    [("пауза в показе милисек", 200), ("размер шрифта", 25)],
    [("пауза в показе милисек", 2000), ("Сколько раз повторять слово", 1), ("с какого слово начать", 0)],
    [("новых в день", 20), ("помнить, %", 90)],
]
CHECK_BOXES = [[], ["стирать предыдущие слова"], ["читать слова на английском"], ["читать перевод вслух"]]

# Text typed into a field, and the value a screen reader must then hear: the number the program
# will use, which is 0 for text that is not a 32-bit integer.
TYPED = [
    ("-7", -7),
    ("", 0),
    ("+", 0),
    ("+5", 5),
    ("12.5", 0),
    ("2147483647", 2147483647),
    ("2147483648", 0),
]


def type_text(text):
    xdotool("type", "--delay", "5", "--", text)  # "--": a text may start with "-"


def value(node):
    return node.queryValue().currentValue


def labelled_by(node):
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            return [relation.getTarget(i) for i in range(relation.getNTargets())]
    return []


def spin_buttons(panel):
    return [n for n in walk(panel) if n.getRoleName() == "spin button"]


def main():
    exe = sys.argv[1]
    process = subprocess.Popen([exe], env=own_state(os.environ))
    try:
        run(process)
    finally:
        if process.poll() is None:
            process.kill()


def run(process):
    app = wait_for("the program on the accessibility bus", application)
    main_window = wait_for("the main window", lambda: find(app, "frame", CAPTION))

    print("accessible name and value of every field:")
    for index, expected in enumerate(FIELDS):
        panel = page_panel(main_window, index)
        fields = spin_buttons(panel)
        got = [(f.name, value(f)) for f in fields]
        for name, number in got:
            print(f"  page {index + 1}: spin button {name!r} value {number:g}")
        check(got == [(name, float(number)) for name, number in expected],
              f"page {index + 1}: each field is named by its heading and valued at the number it shows")
        for field in fields:
            labels = labelled_by(field)
            check(len(labels) == 1 and labels[0].getRoleName() == "label" and labels[0].name.rstrip() == field.name,
                  f"page {index + 1}: field {field.name!r} is labelled by its heading")
        boxes = [n.name for n in walk(panel) if n.getRoleName() == "check box"]
        for name in boxes:
            print(f"  page {index + 1}: check box {name!r}")
        check(boxes == CHECK_BOXES[index], f"page {index + 1}: the check boxes are named by their captions")

    field = find(page_panel(main_window, 0), "spin button", "пауза в показе милисек")
    click(field)
    wait_for("the field to take the keyboard", lambda: field.getState().contains(pyatspi.STATE_FOCUSED))
    for text, number in TYPED:
        press("ctrl+a", "BackSpace")
        if text:
            type_text(text)
        wait_for(f"the text {text!r}", lambda: field.queryText().getText(0, -1) == text)
        wait_for(f"the value of {text!r}", lambda: value(field) == number)
        check(True, f"typed {text!r}, the field's value is {number}")
    press("Up")
    wait_for("the stepped text", lambda: field.queryText().getText(0, -1) == "1")
    check(value(field) == 1, "an arrow key steps from the value read, and the value follows the text")
    check(field.name == "пауза в показе милисек", "the name stays while the text changes")


if __name__ == "__main__":
    main()
