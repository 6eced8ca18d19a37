"""The two descriptions of the window, app/Unit1.ui and windows/Unit1.rc, against one table, Unit1.json.

Usage: check_descriptions.py SOURCE_DIR. Compares the window's caption and
client size, and every control's name, creation order, caption, place, size,
visibility and items, and the tab order. Exits 1 and names every difference.
"""
import json
import os
import re
import sys
import unittest
import xml.etree.ElementTree as ElementTree

SOURCE = None


class Control:
    def __init__(self, name):
        self.name = name
        self.caption = None
        self.place = None
        self.size = None
        self.visible = True
        self.tab_stop = False
        self.items = []

    def as_row(self, wanted):
        """This control in the table's terms, only the keys `wanted` has."""
        row = {"name": self.name, "caption": self.caption, "place": self.place, "size": self.size,
               "visible": self.visible, "items": self.items}
        return {key: row[key] for key in wanted}


class Description:
    def __init__(self):
        self.caption = None
        self.client = None
        self.controls = []
        self.tab_order = []


def read_ui(path):
    """The Qt Designer form: its top widget, its child widgets in document order, its tab stops."""
    root = ElementTree.parse(path).getroot()
    form = root.find("widget")
    description = Description()

    def prop(widget, name):
        return widget.find("property[@name='%s']" % name)

    def geometry(widget):
        rect = prop(widget, "geometry").find("rect")
        return [int(rect.findtext(k)) for k in ("x", "y")], [int(rect.findtext(k)) for k in ("width", "height")]

    description.caption = prop(form, "windowTitle").findtext("string")
    description.client = geometry(form)[1]
    for widget in form.findall("widget"):
        control = Control(widget.get("name"))
        control.place, control.size = geometry(widget)
        text = prop(widget, "text")
        control.caption = text.findtext("string") if text is not None else ""
        visible = prop(widget, "visible")
        control.visible = visible is None or visible.findtext("bool") != "false"
        control.items = [item.findtext("property[@name='text']/string") for item in widget.findall("item")]
        description.controls.append(control)
    description.tab_order = [stop.text for stop in root.findall("tabstops/tabstop")]
    return description


# Resource statements: where the text, the id, the place and the style stand.
# A control's own tab stop is its kind's default unless its style says.
RC_KINDS = {
    # kind: (has text, index of x among the fields, index of the style, tab stop by default)
    "LTEXT": (True, 2, 6, False), "RTEXT": (True, 2, 6, False), "CTEXT": (True, 2, 6, False),
    "PUSHBUTTON": (True, 2, 6, True), "DEFPUSHBUTTON": (True, 2, 6, True),
    "EDITTEXT": (False, 1, 5, True), "LISTBOX": (False, 1, 5, False),
    "CONTROL": (True, 4, 3, False),
}


def rc_fields(statement):
    """The comma-separated fields of a statement, quoted strings kept whole and unquoted."""
    fields = re.findall(r'\s*("(?:[^"]|"")*"|[^,]*)\s*(?:,|$)', statement)
    return [f.strip() for f in fields if f.strip()]


def rc_string(field):
    return field[1:-1].replace('""', '"') if field.startswith('"') else None


def read_rc(path):
    """The dialog template IDD_FORM1 and the string table of a resource script."""
    with open(path, encoding="utf-8") as source:
        text = re.sub(r"//[^\n]*", "", source.read())
    description = Description()
    dialog = re.search(r"^IDD_FORM1\s+DIALOGEX\s+([^\n]*)\n(.*?)^BEGIN\n(.*?)^END", text, re.M | re.S)
    if dialog is None:
        raise AssertionError("no IDD_FORM1 DIALOGEX in %s" % path)
    description.client = [int(v) for v in rc_fields(dialog.group(1))[2:4]]
    description.caption = rc_string(re.search(r"^CAPTION\s+(.*)$", dialog.group(2), re.M).group(1).strip())
    strings = dict(re.findall(r'^\s*(\w+)\s+("(?:[^"]|"")*")', re.search(r"STRINGTABLE\s+BEGIN\n(.*?)^END", text,
                                                                           re.M | re.S).group(1), re.M))
    # One statement a kind word at the start of a line; its fields go on
    # over the lines that follow.
    for kind, rest in re.findall(r"^\s*([A-Z]+)\s+(.*?)(?=^\s*[A-Z]+\s|\Z)", dialog.group(3), re.M | re.S):
        if kind not in RC_KINDS:
            raise AssertionError("unknown statement %s in %s" % (kind, path))
        has_text, at, style_at, tab_by_default = RC_KINDS[kind]
        fields = rc_fields(" ".join(rest.split()))
        text_field = fields[0] if has_text else None
        ident = fields[1] if has_text else fields[0]
        control = Control(ident)
        control.caption = (rc_string(text_field) if has_text else "")
        control.place = [int(fields[at]), int(fields[at + 1])]
        control.size = [int(fields[at + 2]), int(fields[at + 3])]
        style = fields[style_at] if len(fields) > style_at else ""
        # Each flag the style names, set or (after NOT) cleared.
        said = {flag: not negated for negated, flag in re.findall(r"(NOT\s+)?(\w+)", style)}
        control.visible = said.get("WS_VISIBLE", True)
        control.tab_stop = said.get("WS_TABSTOP", tab_by_default)
        description.controls.append(control)
    description.strings = {key: rc_string(value) for key, value in strings.items()}
    description.tab_order = [c.name for c in description.controls if c.tab_stop]
    return description


def rc_id(name):
    """The resource identifier of a control: IDC_ and its name in capitals."""
    return "IDC_" + name.upper()


class WindowDescriptionsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(os.path.join(SOURCE, "tests", "layout", "Unit1.json"), encoding="utf-8") as table:
            cls.table = json.load(table)
        cls.ui = read_ui(os.path.join(SOURCE, "app", "Unit1.ui"))
        cls.rc = read_rc(os.path.join(SOURCE, "windows", "Unit1.rc"))

    def rows(self, description, name_of):
        """The description's controls as table rows, named as in the table; only the table's keys, and
        a caption of null (written at start) left out."""
        rows = []
        for control, wanted in zip(description.controls, self.table["controls"]):
            keys = [k for k in wanted if k not in ("items",) and not (k == "caption" and wanted[k] is None)]
            row = control.as_row(keys)
            row["name"] = name_of(control.name)
            rows.append(row)
        return rows

    def wanted_rows(self):
        return [{k: v for k, v in row.items() if k != "items" and not (k == "caption" and v is None)}
                for row in self.table["controls"]]

    def test_the_qt_form_holds_the_window_of_the_table(self):
        self.assertEqual(self.ui.caption, self.table["caption"])
        self.assertEqual(self.ui.client, self.table["client"])
        self.assertEqual([c.name for c in self.ui.controls], [c["name"] for c in self.table["controls"]],
                         "controls of Unit1.ui, in creation order")
        self.assertEqual(self.rows(self.ui, lambda name: name), self.wanted_rows())
        for control, row in zip(self.ui.controls, self.table["controls"]):
            self.assertEqual(control.items, row.get("items", []), control.name)
        self.assertEqual(self.ui.tab_order, self.table["tabOrder"])

    def test_the_resource_script_holds_the_window_of_the_table(self):
        self.assertEqual(self.rc.caption, self.table["caption"])
        self.assertEqual(self.rc.client, self.table["client"])
        names = {rc_id(row["name"]): row["name"] for row in self.table["controls"]}
        self.assertEqual([c.name for c in self.rc.controls], list(names), "controls of Unit1.rc, in creation order")
        self.assertEqual(self.rows(self.rc, names.get), self.wanted_rows())
        # The list's one item is the string table's friend name.
        for row in self.table["controls"]:
            if "items" in row:
                self.assertEqual([self.rc.strings.get("IDS_FRIENDNAME")], row["items"], row["name"])
        self.assertEqual([names[c] for c in self.rc.tab_order], self.table["tabOrder"])


if __name__ == "__main__":
    if len(sys.argv) < 2 or not os.path.isdir(sys.argv[1]):
        print("usage: %s SOURCE_DIR [unittest options]" % sys.argv[0], file=sys.stderr)
        sys.exit(2)
    SOURCE = sys.argv[1]
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)
