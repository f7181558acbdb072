#!/usr/bin/python3
"""The real window as a screen reader sees it: its AT-SPI tree, typing and the answer read back.

    atspi_test.py PATH-TO-NUMORA

A listener that registers after the program started must hear the page too: the shell gives the
page a new web process then, and what was typed and calculated stays.

Last, the web process is ended three times in a row: the shell's message in the page's place
offers its button to a screen reader, and pressing it brings the page back.

Run it on a private X server and a private session bus (xvfb_session.sh, then dbus-run-session),
where the accessibility bus and registry of at-spi2-core start on demand. Exit status 0 when every check
passes, 1 when one fails, 77 (skipped) when the toolkit cannot expose the page's tree at all.
"""

import os
import signal
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib
from pyatspi import (ROLE_COMBO_BOX, ROLE_DOCUMENT_WEB, ROLE_ENTRY, ROLE_FILLER, ROLE_FRAME,
                     ROLE_LIST_ITEM, ROLE_MENU_BAR, ROLE_MENU_ITEM, ROLE_PUSH_BUTTON)

SKIPPED = 77

ENTRY_NAME = "Vārdi, burti, skaitļi"
DATE_ENTRIES = ["Diena", "Mēnesis", "Gads", "Interesējošais gads"]
ALPHABETS = [
    "Latviešu alfabēts",
    "Latīņu alfabēts",
    "Vācu alfabēts",
    "Zviedru alfabēts",
    "Krievu alfabēts",
    "Poļu alfabēts",
    "Spāņu alfabēts",
]
LOAD_NOW = "Ielādēt tūlīt"
TYPED = "Anna Ozola"
EXPECTED_DIGITS = "1331 55591"
EXPECTED_SUM = "33 = 6"
# Each result is named by its label cell and its value.
RESULT_NAMES = {"result_text": "Skaitļi pēc vārda:", "result_sum": "Summa:"}
XK_TAB = 0xFF09
XK_RETURN = 0xFF0D
XK_ESCAPE = 0xFF1B
XK_F10 = 0xFFC7
XK_DOWN = 0xFF54


def press_f10():
    """F10 by the key code of the key that gives it unshifted: asked for the keysym, the registry
    picks a key and level of its own, which xkeyboard-config 2.48 makes Alt+F10."""
    import ctypes
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    display = xlib.XOpenDisplay(None)
    code = xlib.XKeysymToKeycode(ctypes.c_void_p(display), XK_F10) if display else 0
    if display:
        xlib.XCloseDisplay(ctypes.c_void_p(display))
    if code:
        pyatspi.Registry.generateKeyboardEvent(code, None, pyatspi.KEY_PRESSRELEASE)
    else:
        pyatspi.Registry.generateKeyboardEvent(XK_F10, None, pyatspi.KEY_SYM)

# The bounds below are safety nets for a busy machine, not timings.
TREE_BOUND = 60.0
TEXT_BOUND = 30.0
POLL = 0.1


def wait_until(bound, probe):
    """The first true value of probe() within `bound` seconds, else the last value. Events that
    came meanwhile reach their listeners."""
    deadline = time.monotonic() + bound
    while True:
        value = probe()
        if value or time.monotonic() > deadline:
            return value
        settle(POLL)


def settle(seconds):
    """Lets `seconds` pass with the events that come meanwhile delivered."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.iteration(False):
            pass
        time.sleep(0.01)


class Heard:
    """What a listener of `events` hears from the program, as (event type, role, id, text or the
    name of the child it names, container-live, name)."""

    def __init__(self, *events):
        self.events = []
        self.listener = self.record
        pyatspi.Registry.registerEventListener(self.listener, *events)

    def record(self, event):
        try:
            self.events.append((event.type, event.source.getRoleName(), attribute(event.source, "id"),
                                event.any_data if isinstance(event.any_data, str)
                                else getattr(event.any_data, "name", None),
                                attribute(event.source, "container-live"), event.source.name))
        except Exception:  # a source that went away meanwhile
            pass


class Checks:
    def __init__(self):
        self.failed = False

    def check(self, description, expected, actual):
        if expected == actual:
            print(f"ok - {description}")
        else:
            print(f"not ok - {description}: expected {expected!r}, got {actual!r}")
            self.failed = True
        return expected == actual


def children(node):
    try:
        return [c for c in (node.getChildAtIndex(i) for i in range(node.childCount)) if c]
    except Exception:  # a node that went away while the tree changed
        return []


def descendants(node):
    found, stack = [], [node]
    while stack:
        current = stack.pop()
        found.append(current)
        stack.extend(reversed(children(current)))
    return found


def role_and_name(node):
    try:
        return node.getRole(), node.name
    except Exception:
        return None, None


def attribute(node, key):
    try:
        for pair in node.getAttributes():
            name, _, value = pair.partition(":")
            if name == key:
                return value
    except Exception:
        pass
    return None


def outline(node, depth=0, limit=4):
    """The top of the tree, as a person reading the failure would want it."""
    role, name = role_and_name(node)
    lines = [f"#   {'  ' * depth}{node.getRoleName() if role is not None else '?'} {name!r}"]
    if depth < limit:
        for child in children(node):
            lines.extend(outline(child, depth + 1, limit))
    return lines


def toolkit_without_socket(app):
    """GTK 4 before 4.14 has no AT-SPI socket: a web view cannot plug the page's tree into it."""
    try:
        name, version = app.get_toolkit_name(), app.get_toolkit_version()
        major, minor = (int(part) for part in version.split(".")[:2])
    except Exception:
        return None
    if name.lower() == "gtk" and major == 4 and minor < 14:
        return f"{name} {version}"
    return None


def inner(numora):
    # Registered before the program starts, as a reader running at login is.
    heard = Heard("object:text-changed:insert", "object:announcement")
    # The program's own messages stay visible: they explain a failure.
    program = subprocess.Popen([numora], stdin=subprocess.DEVNULL)
    try:
        return drive(program, heard, Checks())
    finally:
        end(program)


def end(process):
    """Ends a process this test started: asked first, killed if it does not go."""
    process.terminate()
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def find_window(program):
    """The program's frame "Numora" and its application node, or a reason there is none."""

    def application():
        if program.poll() is not None:
            return "the program ended"
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == program.pid:
                return app
        return None

    app = wait_until(TREE_BOUND, application)
    if not app or isinstance(app, str):
        return None, app or "no accessible application within the bound"

    def frame():
        frames = (c for c in children(app) if role_and_name(c) == (ROLE_FRAME, "Numora"))
        return next(frames, None)

    window = wait_until(TREE_BOUND, frame)
    return (app, window), None if window else "no frame named Numora within the bound"


def find_page(app, window):
    """("page", nodes) once the whole page is in the tree; ("unexposable", toolkit, filler name)
    when the toolkit cannot plug a web view's tree in; None when neither came within the bound."""

    def page_or_verdict():
        nodes = descendants(window)
        documents = [n for n in nodes if role_and_name(n)[0] == ROLE_DOCUMENT_WEB]
        if documents:
            page = descendants(documents[0])
            # The clearing button is the page's last control: its presence means all is there.
            if any(role_and_name(n) == (ROLE_PUSH_BUTTON, "Notīrīt") for n in page):
                return ("page", page)
            return None
        toolkit = toolkit_without_socket(app)
        fillers = [n for n in nodes if role_and_name(n)[0] == ROLE_FILLER and not children(n)]
        if toolkit and fillers:
            return ("unexposable", toolkit, role_and_name(fillers[0])[1])
        return None

    return wait_until(TREE_BOUND, page_or_verdict)


def check_controls(page, checks):
    """The page's controls by role and name; returns the first entry and the result field."""

    def named(role, name):
        return [n for n in page if role_and_name(n) == (role, name)]

    entries = named(ROLE_ENTRY, ENTRY_NAME)
    checks.check(f"one entry named {ENTRY_NAME!r}", 1, len(entries))
    for name in DATE_ENTRIES:
        checks.check(f"one entry named {name!r}", 1, len(named(ROLE_ENTRY, name)))
    combos = [n for n in page if role_and_name(n)[0] == ROLE_COMBO_BOX]
    checks.check("one combo box", 1, len(combos))
    if combos:
        items = [role_and_name(n)[1] for n in descendants(combos[0])
                 if role_and_name(n)[0] in (ROLE_MENU_ITEM, ROLE_LIST_ITEM)]
        checks.check("the combo box offers the seven alphabets in order", ALPHABETS, items)
    checks.check("two buttons named 'Aprēķināt'", 2, len(named(ROLE_PUSH_BUTTON, "Aprēķināt")))
    checks.check("one button named 'Notīrīt'", 1, len(named(ROLE_PUSH_BUTTON, "Notīrīt")))

    # What a screen reader announces for the controls the markup gives no label.
    by_id = {attribute(n, "id"): n for n in page if role_and_name(n)[0] == ROLE_ENTRY}
    unlabelled = [("the alphabet selector", combos[0] if combos else None),
                  ("result_text", by_id.get("result_text")),
                  ("result_sum", by_id.get("result_sum"))]
    print("# names given to unlabelled controls: " + ", ".join(
        f"{what} {role_and_name(node)[1]!r}" for what, node in unlabelled if node is not None))
    result = by_id.get("result_text")
    checks.check("the result field result_text is in the tree", True, result is not None)
    check_focused_names(by_id, checks)
    return (entries[0] if entries else None), by_id


def check_focused_names(by_id, checks):
    """A field's name while it has the focus, which is when a reader speaks it: the page empties
    the placeholder then."""
    fields = dict(zip(["entered_text", "date", "month", "year", "interesting_year"],
                      [ENTRY_NAME, *DATE_ENTRIES]))
    fields.update(RESULT_NAMES)
    names = {}
    for field in fields:
        node = by_id.get(field)
        if node is None or not node.queryComponent().grabFocus():
            continue
        wait_until(TEXT_BOUND, lambda: has_state(node, pyatspi.STATE_FOCUSED))
        names[field] = role_and_name(node)[1]
    checks.check("each field is named while it has the focus", fields, names)


def type_and_read(entry, by_id, checks):
    # Focus first: Enter goes to the focused field. The page clears the placeholder on focus, so
    # the entry's name changes from here on; the node found above stays the same object.
    checks.check("the entry takes the focus", True, bool(entry.queryComponent().grabFocus()))
    text = entry.queryText()
    try:
        editable = entry.queryEditableText()
    except NotImplementedError:
        editable = None
    if editable is not None:
        print("# typing through the EditableText interface")
        editable.setTextContents(TYPED)
    else:
        print("# the entry offers no EditableText interface: typing through AT-SPI key synthesis")
        pyatspi.Registry.generateKeyboardEvent(0, TYPED, pyatspi.KEY_STRING)
    wait_until(TEXT_BOUND, lambda: text.getText(0, -1) == TYPED)
    checks.check("the entry's text is what was typed", TYPED, text.getText(0, -1))
    print(f"# the focused entry is announced as {role_and_name(entry)[1]!r}")

    pyatspi.Registry.generateKeyboardEvent(XK_RETURN, None, pyatspi.KEY_SYM)
    answer = by_id["result_text"].queryText()
    wait_until(TEXT_BOUND, lambda: answer.getText(0, -1) == EXPECTED_DIGITS)
    checks.check("Enter shows the digits in result_text", EXPECTED_DIGITS, answer.getText(0, -1))


def check_results_heard(by_id, heard, checks):
    """After a calculation: each result named with its value, and announced where it came."""
    values = {"result_text": EXPECTED_DIGITS, "result_sum": EXPECTED_SUM}
    names = {field: role_and_name(by_id[field])[1] for field in values}
    checks.check("each result is named by its label and its value",
                 {field: f"{RESULT_NAMES[field]} {value}" for field, value in values.items()}, names)
    for field in values:
        text = by_id[field].queryText()
        line = text.getStringAtOffset(0, pyatspi.TEXT_GRANULARITY_LINE)[0]
        # WebKitGTK (2.50, 2.54) gives a read-only field no line: its name carries the value.
        print(f"# {field}: its line at the start is {line!r}, its text {text.getText(0, -1)!r}")
    wait_until(TEXT_BOUND, lambda: len([e for e in heard.events if e[2] in values]) >= 2)
    announced = {e[2]: (e[3], e[4]) for e in heard.events
                 if e[0] == "object:text-changed:insert" and e[2] in values}
    checks.check("each new result is inserted in a polite live region",
                 {field: (value, "polite") for field, value in values.items()}, announced)
    said = f"{RESULT_NAMES['result_text']} {EXPECTED_DIGITS}. {RESULT_NAMES['result_sum']} {EXPECTED_SUM}"
    checks.check("the new results are announced with their labels", [said], wait_until(
        TEXT_BOUND, lambda: [e[3] for e in heard.events if e[0] == "object:announcement"]))


def check_late_listener(app, window, by_id, checks):
    """A listener that registers now, as a reader started by the user does, hears the focus move
    in the page; what was typed and calculated stays."""
    before = find_page(app, window)[1][0].path
    focus = Heard("object:state-changed:focused")

    def new_page():
        page = find_page(app, window)
        if not page or page[0] != "page" or page[1][0].path == before:
            return None
        found = {attribute(n, "id"): n for n in page[1] if role_and_name(n)[0] == ROLE_ENTRY}
        return found if all(f in found for f in by_id if f) else None

    fresh = wait_until(TREE_BOUND, new_page)
    if not checks.check("the page is given a new web process for the new listener", True,
                        bool(fresh)):
        return by_id
    kept = {field: fresh[field].queryText().getText(0, -1) for field in ("entered_text", "result_text", "result_sum")}
    checks.check("what was typed and calculated stays",
                 {"entered_text": TYPED, "result_text": EXPECTED_DIGITS, "result_sum": EXPECTED_SUM}, kept)
    fresh["date"].queryComponent().grabFocus()
    wait_until(TEXT_BOUND, lambda: has_state(fresh["date"], pyatspi.STATE_FOCUSED))
    focus.events.clear()
    pyatspi.Registry.generateKeyboardEvent(XK_TAB, None, pyatspi.KEY_SYM)

    def heard_month():
        return [e for e in focus.events if e[2] == "month"]

    checks.check("a Tab in the page is heard by the listener that came later", True,
                 bool(wait_until(TEXT_BOUND, heard_month)))
    return fresh


def check_beside_page(window, checks):
    """Outside the page's own tree, nothing a screen reader would stop at without knowing what
    it is."""
    nodes = descendants(window)
    documents = [n for n in nodes if role_and_name(n)[0] == ROLE_DOCUMENT_WEB]
    page = documents[0] if documents else None
    # The page's tree hangs from the filler the web view plugs it into.
    while page is not None and role_and_name(page)[0] != ROLE_FILLER:
        page = page.parent
    inside = {id(n) for n in descendants(page)} if page is not None else set()
    unnamed = [n.getRoleName() for n in nodes
               if id(n) not in inside and not role_and_name(n)[1] and focusable(n)]
    checks.check("nothing focusable beside the page goes without a name", [], unnamed)


def web_processes(pid):
    """The program's web processes: its descendants named as the kernel keeps WebKitWebProcess."""
    parents, names = {}, {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                line = stat.read()
        except OSError:
            continue
        fields = line[line.rfind(")") + 2:].split()
        parents[int(entry)] = int(fields[1])
        names[int(entry)] = line[line.find("(") + 1:line.rfind(")")]

    def descends(child):
        while child > 1:
            child = parents.get(child, 0)
            if child == pid:
                return True
        return False

    return [p for p, name in names.items() if name == "WebKitWebProces" and descends(p)]


def has_state(node, state):
    try:
        return node.getState().contains(state)
    except Exception:
        return False


def focusable(node):
    return has_state(node, pyatspi.STATE_FOCUSABLE)


def check_text_attributes(program, window, checks):
    """Every node of the page that offers text, asked for its attributes at the start as a screen
    reader asks on focus: the web process that draws the page must outlive every answer."""
    before = web_processes(program.pid)
    asked, ended = 0, []
    for node in descendants(window):
        try:
            text = node.queryText()
        except NotImplementedError:
            continue
        except Exception:  # a node that went away while the tree changed
            continue
        what = f"{node.getRoleName()} {role_and_name(node)[1]!r}"
        try:
            text.getAttributes(0)
            text.getDefaultAttributes()
        except Exception:  # a node without attributes, or one of a process that just ended
            pass
        asked += 1
        if web_processes(program.pid) != before:
            ended.append(what)
            break
    print(f"# asked {asked} nodes that offer text for their attributes")
    checks.check("the page's web process outlives every node's text attributes", [], ended)


def check_option_list(app, page, checks):
    """The alphabet list as a keyboard user opens it on GTK 4, where the shell shows it: Return on
    the selector shows the seven alphabets by name, Down is heard on the next one, Escape closes
    the list and gives the selector the focus back. (GTK 3 shows WebKit's own menu.)"""
    combo = next((n for n in page if role_and_name(n)[0] == ROLE_COMBO_BOX), None)
    in_page = {id(n) for n in page}

    def open_items():
        return [n for n in descendants(app) if id(n) not in in_page
                and role_and_name(n)[0] == ROLE_LIST_ITEM and role_and_name(n)[1] in ALPHABETS
                and has_state(n, pyatspi.STATE_SHOWING)]

    if combo is None or not combo.queryComponent().grabFocus():
        checks.check("the alphabet selector takes the focus", True, False)
        return
    wait_until(TEXT_BOUND, lambda: has_state(combo, pyatspi.STATE_FOCUSED))
    heard = Heard("object:state-changed:focused")
    pyatspi.Registry.generateKeyboardEvent(XK_RETURN, None, pyatspi.KEY_SYM)
    items = wait_until(TEXT_BOUND, lambda: len(open_items()) == len(ALPHABETS) and open_items())
    checks.check("the opened list shows the seven alphabets by name", ALPHABETS,
                 [role_and_name(n)[1] for n in items or []])
    pyatspi.Registry.generateKeyboardEvent(XK_DOWN, None, pyatspi.KEY_SYM)
    checks.check(f"Down in the open list is heard on {ALPHABETS[1]!r}", True, bool(wait_until(
        TEXT_BOUND, lambda: [e for e in heard.events if e[1:6:4] == ("list item", ALPHABETS[1])])))
    pyatspi.Registry.generateKeyboardEvent(XK_ESCAPE, None, pyatspi.KEY_SYM)
    checks.check("Escape closes the list and the selector has the focus again", True, bool(
        wait_until(TEXT_BOUND, lambda: not open_items() and has_state(combo, pyatspi.STATE_FOCUSED))))


def check_menus(window, checks):
    """The first menu's item as a keyboard user reaches it: F10 opens the menu."""
    bars = [n for n in descendants(window) if role_and_name(n) == (ROLE_MENU_BAR, "Menu")]
    if not checks.check("one menu bar named 'Menu'", 1, len(bars)):
        return
    first_menus = children(bars[0])[:1]

    def items():
        return [n for menu in first_menus for n in descendants(menu)[1:]
                if role_and_name(n)[0] == ROLE_MENU_ITEM]

    opened = not items()
    if opened:  # GTK 4 builds a menu's part of the tree only while the menu is open
        press_f10()
    wait_until(TEXT_BOUND, items)
    names = [role_and_name(n)[1] for n in items()]
    if gtk4(window.parent):
        # GTK 4.18 leaves a menu item's name empty; a screen reader speaks its text instead.
        spoken = [spoken_text(n) for n in items()]
        print(f"# the first menu, open, holds the items {names!r}, spoken as {spoken!r}")
        checks.check("the first menu's one item is spoken as 'Quit Numora'", [True],
                     ["Quit Numora" in text for text in spoken])
        menus = [n for menu in first_menus for n in descendants(menu)[1:]
                 if role_and_name(n)[0] == pyatspi.ROLE_MENU and has_state(n, pyatspi.STATE_SHOWING)]
        checks.check("the open menu is named by its title", ["Numora"],
                     [role_and_name(n)[1] for n in menus])
        # Down past the menu's last item: it goes round, with no stop between.
        heard = Heard("object:state-changed:focused")
        for _ in range(2):
            pyatspi.Registry.generateKeyboardEvent(XK_DOWN, None, pyatspi.KEY_SYM)
            settle(0.5)
        checks.check("Down in the menu stops only at its items", [], sorted(
            {e[1] for e in heard.events if e[1] != "menu item"}))
    else:
        checks.check("the first menu holds the item 'Quit Numora'", ["Quit Numora"], names)
    if opened:
        pyatspi.Registry.generateKeyboardEvent(XK_ESCAPE, None, pyatspi.KEY_SYM)


def spoken_text(node):
    """What a screen reader says for a node: its name, else what labels it, else its text."""

    def text_of(part):
        name = role_and_name(part)[1]
        if name:
            return name
        try:
            return part.queryText().getText(0, -1).strip()
        except Exception:
            return ""

    labels = []
    try:
        for relation in node.getRelationSet():
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                labels.extend(relation.getTarget(i) for i in range(relation.getNTargets()))
    except Exception:
        pass
    for part in [node, *labels, *descendants(node)[1:]]:
        if text_of(part):
            return text_of(part)
    return ""


def gtk4(app):
    try:
        return app.get_toolkit_name().lower() == "gtk" and app.get_toolkit_version().startswith("4.")
    except Exception:
        return False


def check_stopped_message(program, find_page_again, window, checks):
    """Three ends of the web process in a row: the message in the page's place offers a screen
    reader its button by name, focusable, and pressing it brings the page back."""
    seen = set()  # the documents the page has been, by their object paths

    def page_again():
        """Whether a new document of the page is whole in the tree."""
        page = find_page_again()
        if not page or page[0] != "page" or page[1][0].path in seen:
            return False
        seen.add(page[1][0].path)
        return True

    ended = set()
    for end in range(3):
        # Only once the page is whole again: WebKit ends the program when a sandboxed web process
        # dies before it has told its process id.
        running = wait_until(TREE_BOUND, page_again) and [
            p for p in web_processes(program.pid) if p not in ended]
        if not checks.check(f"the page is back before end {end + 1}", True, bool(running)):
            return
        os.kill(running[0], signal.SIGKILL)
        ended.add(running[0])

    def button():
        return next((n for n in descendants(window)
                     if role_and_name(n) == (ROLE_PUSH_BUTTON, LOAD_NOW)
                     and has_state(n, pyatspi.STATE_SHOWING)), None)

    load_now = wait_until(TREE_BOUND, button)
    if not checks.check(f"the message offers a button named {LOAD_NOW!r}", True,
                        load_now is not None):
        print("\n".join(outline(window, limit=6)))
        return
    checks.check("the button is focusable", True, has_state(load_now, pyatspi.STATE_FOCUSABLE))
    print(f"# the button is {'' if has_state(load_now, pyatspi.STATE_FOCUSED) else 'not '}focused")
    load_now.queryAction().doAction(0)
    checks.check("pressing it brings the page back", True,
                 bool(wait_until(TREE_BOUND, lambda: not button() and page_again())))


def drive(program, heard, checks):
    found, problem = find_window(program)
    if problem:
        print(f"not ok - the program's window in the tree: {problem}")
        return 1
    app, window = found
    print("ok - a frame named Numora")

    page = find_page(app, window)
    if page and page[0] == "unexposable":
        print(f"# SKIPPED: {page[1]} has no AT-SPI socket (it came with GTK 4.14), so the web")
        print(f"# view is a childless filler named {page[2]!r} and the page's fields, buttons")
        print("# and results do not exist for a screen reader. The window's tree:")
        print("\n".join(outline(window)))
        return SKIPPED
    if not checks.check("the whole page is in the tree", True, bool(page)):
        print("\n".join(outline(window)))
        return 1

    entry, by_id = check_controls(page[1], checks)
    check_beside_page(window, checks)
    check_text_attributes(program, window, checks)
    if entry is not None and all(field in by_id for field in RESULT_NAMES):
        type_and_read(entry, by_id, checks)
        check_results_heard(by_id, heard, checks)
        check_late_listener(app, window, by_id, checks)
    page = find_page(app, window)
    if page and page[0] == "page" and gtk4(app):
        check_option_list(app, page[1], checks)
    check_menus(window, checks)
    check_stopped_message(program, lambda: find_page(app, window), window, checks)
    return 1 if checks.failed else 0


def main():
    if len(sys.argv) != 2:
        print("usage: atspi_test.py PATH-TO-NUMORA", file=sys.stderr)
        return 2
    numora = os.path.abspath(sys.argv[1])
    return inner(numora)


if __name__ == "__main__":
    sys.exit(main())
