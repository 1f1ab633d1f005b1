"""Reads the running program's accessibility tree over AT-SPI.

atspi_tree.py dump APP          prints the tree, one node a line: depth, role, states, name, description
atspi_tree.py check APP         fails unless every focusable control has a name, the hidden socket
                                text box is not in the tree, the frames carry their mark in the name
                                and say found or missing in the description, the pictures are images
                                that take no focus, and the drive list is read by its name
atspi_tree.py focused APP       prints the name of the control that has the focus
atspi_tree.py wait-mark APP MARK SECONDS
                                waits for a name-change event of a frame whose name starts with MARK
atspi_tree.py answers PID       reads the whole tree of process PID (another process of the same
                                name, which may not answer, is never asked)
atspi_tree.py press PID NAME    presses the control of process PID named NAME
"""
import sys

import pyatspi
from gi.repository import GLib

FRAME_TEXT = "世界樹の迷宮IVのギルドカード"
PICTURES = ("縮小画像", "作成される画像のプレビュー")
DRIVE_LIST = "SDカードのドライブ"


def find_app(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == name:
            return app
    return None


def app_of_process(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def walk(node, depth=0):
    yield depth, node
    for child in node:
        if child is not None:
            yield from walk(child, depth + 1)


def text_of(node):
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return ""


def line(depth, node):
    states = node.getState()
    marks = "".join(flag for flag, state in (("F", pyatspi.STATE_FOCUSABLE), ("S", pyatspi.STATE_SHOWING))
                    if states.contains(state))
    return f"{depth:2} {node.getRoleName():<14} {marks:<2} {node.name!r} {node.description!r}"


def check(app):
    faults = []
    frames = 0
    pictures = 0
    drive_lists = 0
    for depth, node in walk(app):
        print(line(depth, node))
        states = node.getState()
        showing = states.contains(pyatspi.STATE_SHOWING)
        if text_of(node) == "WinSockText":
            faults.append("the hidden socket text box is in the tree")
        if showing and states.contains(pyatspi.STATE_FOCUSABLE) and not node.name.strip():
            faults.append(f"focusable {node.getRoleName()} without a name")
        if node.name.endswith(PICTURES):
            pictures += 1
            if states.contains(pyatspi.STATE_FOCUSABLE):
                faults.append(f"picture {node.name!r} takes the focus")
            if node.getRole() != pyatspi.ROLE_IMAGE or not node.description:
                faults.append(f"picture {node.name!r} is a {node.getRoleName()} described {node.description!r}")
        if node.getRole() == pyatspi.ROLE_COMBO_BOX and node.name == DRIVE_LIST:
            drive_lists += 1
        if FRAME_TEXT in node.name and node.getRole() != pyatspi.ROLE_CHECK_BOX:
            frames += 1
            mark = node.name[0]
            wanted = {"○": "見つかりました", "×": "見つかりません"}.get(mark)
            if wanted is None or node.description != wanted:
                faults.append(f"frame {node.name!r} has description {node.description!r}")
    if frames != 3:
        faults.append(f"{frames} frames with a mark, not 3")
    if pictures != 4:
        faults.append(f"{pictures} pictures, not 4")
    if drive_lists != 1:
        faults.append(f"no combo box named {DRIVE_LIST!r}")
    for fault in faults:
        print("FAULT:", fault, file=sys.stderr)
    return not faults


def wait_mark(mark, seconds):
    loop = GLib.MainLoop()
    seen = []

    def changed(event):
        if FRAME_TEXT in (event.source.name or "") and event.source.name.startswith(mark):
            seen.append(event.source.name)
            loop.quit()

    pyatspi.Registry.registerEventListener(changed, "object:property-change:accessible-name")
    GLib.timeout_add(int(seconds * 1000), loop.quit)
    print("listening", flush=True)
    loop.run()
    pyatspi.Registry.deregisterEventListener(changed, "object:property-change:accessible-name")
    print(seen[0] if seen else "no event")
    return bool(seen)


def main():
    command, name = sys.argv[1], sys.argv[2]
    if command == "wait-mark":
        return 0 if wait_mark(sys.argv[3], float(sys.argv[4])) else 1
    app = app_of_process(int(name)) if command in ("answers", "press") else find_app(name)
    if app is None:
        print(f"no application {name!r} on the accessibility bus", file=sys.stderr)
        return 1
    if command == "dump":
        for depth, node in walk(app):
            print(line(depth, node))
        return 0
    if command == "focused":
        for _, node in walk(app):
            if node.getState().contains(pyatspi.STATE_FOCUSED):
                print(node.name)
        return 0
    if command == "answers":
        print(sum(1 for _ in walk(app)), "nodes")
        return 0
    if command == "press":
        for _, node in walk(app):
            if node.name == sys.argv[3]:
                node.queryAction().doAction(0)
                return 0
        print(f"no control named {sys.argv[3]!r}", file=sys.stderr)
        return 1
    return 0 if check(app) else 1


if __name__ == "__main__":
    sys.exit(main())
