#!/usr/bin/python3
"""Makes the spreadsheet templates of the valuation acts.

Each template has the sheet an act fills and the sheet "Опції" that tells the
program which query field goes into which cell. The places are declared once
here (single(...), list rows) and both sheets are written from them, so the
form and its options cannot drift apart.

The cells the program fills are left empty: what the program does not write
(an empty list, a field without a value) stays blank in the act. Rows that
hold the program's texts keep the plain height; the program raises each one
to the text it writes. Money columns are wide enough for 999 999 999,99 (a
district's totals for 99 999 999 999,99), prices of a unit for 999 999,99.

Run by a developer after changing a layout (Debian: python3-openpyxl):
    /usr/bin/python3 reports/templates/make_templates.py reports/templates
The .xltx files are committed; the build only copies them.
"""
import sys
from pathlib import Path

from openpyxl import Workbook
from openpyxl.styles import Alignment, Border, Font, Side
from openpyxl.worksheet.page import PageMargins

THIN = Side(style="thin")
BOX = Border(left=THIN, right=THIN, top=THIN, bottom=THIN)
UNDERLINE = Border(bottom=THIN)
MONEY = '#,##0.00;-#,##0.00;""'
NUMBER2 = '0.00;-0.00;""'
WHOLE = '0;-0;""'
FONT = "Times New Roman"


class Form:
    """One act's sheet with the blocks it declares for "Опції"."""

    def __init__(self, title, widths, landscape=False):
        self.wb = Workbook()
        self.ws = self.wb.active
        self.ws.title = title
        self.blocks = {}  # query -> list of (field, row, col)
        self.lists = {}  # query -> (start row, [(field, col)])
        for i, w in enumerate(widths, start=1):
            self.ws.column_dimensions[self.col(i)].width = w
        ps = self.ws.page_setup
        ps.paperSize = self.ws.PAPERSIZE_A4
        ps.orientation = "landscape" if landscape else "portrait"
        self.ws.sheet_properties.pageSetUpPr.fitToPage = True
        ps.fitToWidth = 1
        ps.fitToHeight = 0
        self.ws.page_margins = PageMargins(left=0.5, right=0.4, top=0.4, bottom=0.4, header=0.2, footer=0.2)
        self.last_col = len(widths)

    @staticmethod
    def col(i):
        s = ""
        while i:
            i, r = divmod(i - 1, 26)
            s = chr(65 + r) + s
        return s

    def cell(self, row, col, value=None, bold=False, size=11, align="left", wrap=False, border=None, fmt=None,
             italic=False):
        c = self.ws.cell(row=row, column=col)
        if value is not None:
            c.value = value
        c.font = Font(name=FONT, size=size, bold=bold, italic=italic)
        c.alignment = Alignment(horizontal=align, vertical="center", wrap_text=wrap)
        if border is not None:
            c.border = border
        if fmt:
            c.number_format = fmt
        return c

    def merge(self, row, c1, c2, value=None, **kw):
        self.cell(row, c1, value, **kw)
        if c2 > c1:
            for c in range(c1 + 1, c2 + 1):
                self.cell(row, c, border=kw.get("border"))
            self.ws.merge_cells(start_row=row, start_column=c1, end_row=row, end_column=c2)

    def single(self, query, field, row, col, c2=None, **kw):
        self.blocks.setdefault(query, []).append((field, row, col))
        self.merge(row, col, c2 or col, None, **kw)

    def gap(self, *rows, height=8):
        """Blank rows between blocks: low, so that an act keeps to one page."""
        for row in rows:
            self.ws.row_dimensions[row].height = height

    def heading(self, title, subtitle=None, bureau=True):
        """The bureau's name, the title and a subtitle over the whole width."""
        row = 1
        if bureau:
            self.single("IBQuery_OBJ", "NAME_ZOV", 1, 1, self.last_col, bold=True, size=12, align="center",
                        wrap=True)
            self.ws.row_dimensions[1].height = 20
            self.merge(2, 1, self.last_col, None, border=UNDERLINE)
            self.gap(2, 3, height=6)
            row = 3
        self.merge(row + 1, 1, self.last_col, title, bold=True, size=14, align="center")
        self.ws.row_dimensions[row + 1].height = 20
        if subtitle:
            self.merge(row + 2, 1, self.last_col, subtitle, size=11, align="center", italic=True)
        self.gap(row + 3)
        return row + 4

    def labelled(self, row, label, query, field, c_label=1, c_value=3, c_end=None, fmt=None):
        self.merge(row, c_label, c_value - 1, label, bold=True)
        self.single(query, field, row, c_value, c_end or self.last_col, fmt=fmt, wrap=True, border=UNDERLINE)

    def table_header(self, row, titles, height=45, rotated=()):
        """rotated: columns whose title reads upwards (narrow columns)."""
        for i, t in enumerate(titles, start=1):
            if t is not None:
                c = self.cell(row, i, t, bold=True, size=10, align="center", wrap=True, border=BOX)
                if i in rotated:
                    c.alignment = Alignment(horizontal="center", vertical="center", wrap_text=True, text_rotation=90)
        self.ws.row_dimensions[row].height = height
        # Printed over several pages, every page repeats the heading of the table.
        self.ws.print_title_rows = "$%d:$%d" % (row, row)

    def list_row(self, query, row, columns):
        """columns: (field, format, align) per column from A; None leaves a bordered cell."""
        fields = []
        for i, spec in enumerate(columns, start=1):
            if spec is None:
                self.cell(row, i, border=BOX)
                continue
            field, fmt, align = spec
            fields.append((field, i))
            self.cell(row, i, None, size=10, align=align, wrap=True, border=BOX, fmt=fmt)
        self.lists[query] = (row, fields)

    def signatures(self, row, query="IBQuery_OBJ", label=(1, 3), line=(4, 6)):
        name = (line[1] + 1, max(line[1] + 1, self.last_col))
        for k, (title, field) in enumerate([("Виконавець (оцінювач):", "EXECUTOR_NAME"),
                                            ("Перевірив:", "SUPERVISERS_NAME")]):
            r = row + 2 * k
            self.merge(r, label[0], label[1], title, bold=True)
            self.merge(r, line[0], line[1], None, border=UNDERLINE)
            self.single(query, field, r, name[0], name[1], italic=True)
            self.merge(r + 1, line[0], line[1], "(підпис)", size=8, align="center")
            self.gap(r + 1, height=11)
        self.merge(row + 4, 1, 2, "М.П.", bold=True)

    # ---- "Опції"
    def options(self, directory):
        """directory: list of (column of row 1, kind, query, extra)."""
        o = self.wb.create_sheet("Опції")
        o.column_dimensions["A"].width = 34
        o["H1"] = "Рядок 1: номери рядків, з яких починаються блоки. Блок: A — запит, B — кількість полів " \
                  "(C — перший рядок списку); поля: A — поле, B — рядок, C — стовпець."
        row = 3
        for col, kind, query, extra in directory:
            if kind == "groups":
                o.cell(row=row, column=1, value="Кількість груп")
                o.cell(row=row, column=2, value=extra["count"])
                row += 1
                start, fields = self.lists[query]
                o.cell(row=1, column=col, value=row)
                o.cell(row=row, column=1, value=extra["prefix"])
                o.cell(row=row, column=2, value=start)
                o.cell(row=row, column=6, value=len(fields))
                for i, (f, c) in enumerate(fields, start=1):
                    o.cell(row=row + i, column=1, value=f)
                    o.cell(row=row + i, column=3, value=c)
                row += len(fields) + 2
                continue
            if kind == "list":
                start, fields = self.lists[query]
                o.cell(row=1, column=col, value=row)
                o.cell(row=row, column=1, value=query)
                o.cell(row=row, column=2, value=len(fields))
                o.cell(row=row, column=3, value=extra if extra else start)
                for i, (f, c) in enumerate(fields, start=1):
                    o.cell(row=row + i, column=1, value=f)
                    o.cell(row=row + i, column=3, value=c)
                row += len(fields) + 2
                continue
            fields = self.blocks[query]
            if kind == "first":  # the analogs layout: name and count in row 1, fields from row 2
                o["A1"] = query
                o["B1"] = len(fields)
                for i, (f, r, c) in enumerate(fields, start=2):
                    o.cell(row=i, column=1, value=f)
                    o.cell(row=i, column=2, value=r)
                    o.cell(row=i, column=3, value=c)
                row = max(row, len(fields) + 3)
                continue
            o.cell(row=1, column=col, value=row)
            o.cell(row=row, column=1, value=query)
            o.cell(row=row, column=2, value=len(fields))
            for i, (f, r, c) in enumerate(fields, start=1):
                o.cell(row=row + i, column=1, value=f)
                o.cell(row=row + i, column=2, value=r)
                o.cell(row=row + i, column=3, value=c)
            row += len(fields) + 2
        for block in list(self.blocks.values()) + [v[1] for v in self.lists.values()]:
            assert len(block) <= 26, "a block holds at most 26 fields"

    def save(self, folder, name):
        self.wb.template = True
        self.wb.save(Path(folder) / name)


def object_block(f, row):
    """The object: its codes, address, owners and dates."""
    f.labelled(row, "Реєстровий номер:", "IBQuery_OBJ", "REESTR_CODE", c_value=4, c_end=5)
    f.merge(row, 6, 7, "Інв. справа №:", bold=True)
    f.single("IBQuery_OBJ", "INVENT_CODE", row, 8, f.last_col, border=UNDERLINE)
    f.labelled(row + 1, "Адреса:", "IBQuery_OBJ", "ADRESS_STR", c_value=4)
    f.labelled(row + 2, "Власники (частки):", "IBQuery_OBJ", "FULL_OWNER_STR", c_value=4)
    f.labelled(row + 3, "Дата оцінки:", "IBQuery_OBJ", "CALCULATION_DATE", c_value=4, c_end=5)
    f.merge(row + 3, 6, 7, "Індекс БМР:", bold=True)
    f.single("IBQuery_OBJ", "MOUNT_KOEFF", row + 3, 8, 8, fmt="0.00", border=UNDERLINE, align="left")
    f.gap(row + 4)
    return row + 5


def totals_in_words(f, row, rebuild="REBUILD_PRICE_ALL_STR", invent="INVENT_PRICE_ALL_STR", label_end=4):
    f.merge(row, 1, label_end, "Відновна вартість (прописом):", bold=True)
    f.single("IBQuery_OBJ", rebuild, row, label_end + 1, f.last_col, wrap=True, border=UNDERLINE)
    f.merge(row + 1, 1, label_end, "Інвентаризаційна вартість (прописом):", bold=True)
    f.single("IBQuery_OBJ", invent, row + 1, label_end + 1, f.last_col, wrap=True, border=UNDERLINE)
    f.gap(row - 1)
    f.gap(row + 2, height=16)
    return row + 3


def text(field):
    return (field, None, "left")


def num(field, fmt=MONEY):
    return (field, fmt, "right")


def mark(field):
    """"так" or "ні" in a narrow column."""
    return (field, None, "center")


def summary_act(folder):
    f = Form("Зведений акт вартості будинку", [5, 8, 24, 14, 10, 10, 8, 16, 16, 16], landscape=True)
    row = f.heading("ЗВЕДЕНИЙ ОЦІНЮВАЛЬНИЙ АКТ",
                    "вартості житлового будинку, господарських будівель та споруд")
    row = object_block(f, row)
    f.table_header(row, ["№ з/п", "Літера", "Найменування", "Аналог", "Об'єм, м³", "Рік побудови", "Знос, %",
                         "Відновна вартість, грн", "Відновна вартість з урахуванням знецінення, грн",
                         "Інвентаризаційна вартість, грн"], height=60)
    f.list_row("IBQuery_OBJECTS", row + 1, [num("NUMBER_ORDER", WHOLE), text("OBJ_SUB_CODE"), text("NAME_OBJECT"),
                                            text("ANALOG_CODE_SUM"), num("VOLUME", NUMBER2),
                                            num("DATE_OF_BUILDING", WHOLE), num("WEAR_PERCENTAGE", WHOLE),
                                            num("REBUILD_PRICE"), num("CORRECT_PRICE"), num("INVENT_PRICE")])
    total = row + 2
    f.merge(total, 1, 7, "Разом по об'єкту:", bold=True, align="right", border=BOX)
    f.single("IBQuery_OBJ", "REBUILD_PRICE_ALL", total, 8, 8, bold=True, align="right", border=BOX, fmt=MONEY)
    f.cell(total, 9, border=BOX)
    f.single("IBQuery_OBJ", "INVENT_PRICE_ALL", total, 10, 10, bold=True, align="right", border=BOX, fmt=MONEY)
    row = totals_in_words(f, total + 2)
    f.signatures(row)
    f.options([(2, "single", "IBQuery_OBJ", None), (3, "list", "IBQuery_OBJECTS", None)])
    f.save(folder, "restricted_act_cost_house.xltx")


def house_act(folder):
    f = Form("Оцінювальний акт", [5, 8, 22, 13, 10, 10, 13, 11, 13, 16, 8, 16], landscape=True)
    row = f.heading("ОЦІНЮВАЛЬНИЙ АКТ", "на житловий будинок та прибудови до нього")
    row = object_block(f, row)
    f.merge(row, 1, f.last_col, "Інженерне обладнання будинку", bold=True)
    equipment = [("Електропостачання", "M_ELECRTIC"), ("Холодне водопостачання", "M_WATER_SUPPLY_COLD"),
                 ("Гаряче водопостачання", "M_WATER_SUPPLY_HOT"), ("Каналізація міська", "M_SEWERAGE_CITY"),
                 ("Каналізація місцева", "M_SEWERAGE_INT"), ("Газопостачання", "M_GAS"),
                 ("Вентиляція", "M_VENTILATION"), ("Телефон", "M_TELEPHONE")]
    # Two columns of equipment: a label over A:C and its value in D; a label over E:H and its value in I.
    for i, (label, field) in enumerate(equipment):
        r = row + 1 + i // 2
        label_cols, value_col = ((1, 3), 4) if i % 2 == 0 else ((5, 8), 9)
        f.merge(r, label_cols[0], label_cols[1], label, size=10, border=BOX)
        f.single("IBQuery_DESC_House", field, r, value_col, value_col, size=10, align="center", border=BOX)
    row += 5
    f.merge(row, 1, 3, "Клас будинку:", bold=True)
    f.single("IBQuery_DESC_House", "M_CLASS_OBJECT", row, 4, 6, border=UNDERLINE, wrap=True)
    f.gap(row + 1)
    row += 2
    f.table_header(row, ["№ з/п", "Літера", "Найменування", "Аналог", "Об'єм, м³", "Загальна площа, м²",
                         "Вартість 1 м³ аналога, грн", "Коефіцієнт", "Вартість 1 м³ з поправками, грн",
                         "Відновна вартість, грн", "Знос, %", "Інвентаризаційна вартість, грн"], height=60)
    f.list_row("IBQuery_OBJECTS", row + 1, [num("NUMBER_ORDER", WHOLE), text("OBJ_SUB_CODE"), text("NAME_OBJECT"),
                                            text("ANALOG_CODE_SUM"), num("VOLUME", NUMBER2), num("AREA_ALL", NUMBER2),
                                            num("PRICE"), num("SUM_KOEFF", "0.0000"), num("CALC_PRICE"),
                                            num("REBUILD_PRICE"), num("WEAR_PERCENTAGE", WHOLE), num("INVENT_PRICE")])
    # The act lists the house and its extensions, and totals those rows only.
    total = row + 2
    f.merge(total, 1, 9, "Разом по будинку з прибудовами:", bold=True, align="right", border=BOX)
    f.single("IBQuery_OBJ", "REBUILD_PRICE_MAIN", total, 10, 10, bold=True, align="right", border=BOX, fmt=MONEY)
    f.cell(total, 11, border=BOX)
    f.single("IBQuery_OBJ", "INVENT_PRICE_MAIN", total, 12, 12, bold=True, align="right", border=BOX, fmt=MONEY)
    row = totals_in_words(f, total + 2, "REBUILD_PRICE_MAIN_STR", "INVENT_PRICE_MAIN_STR")
    f.signatures(row)
    f.options([(2, "single", "IBQuery_OBJ", None), (3, "single", "IBQuery_DESC_House", None),
               (4, "list", "IBQuery_OBJECTS", None)])
    f.save(folder, "evaluative_act_household_house.xltx")


def buildings_act(folder):
    f = Form("Оцінювальний акт", [5, 8, 24, 14, 11, 12, 13, 8, 16, 16], landscape=True)
    row = f.heading("ОЦІНЮВАЛЬНИЙ АКТ", "на господарські будівлі та господарські споруди")
    row = object_block(f, row)
    header = ["№ з/п", "Літера", "Найменування", "Аналог (елемент)", "Кількість (об'єм)", "Одиниця виміру",
              "Вартість одиниці з поправками, грн", "Знос, %", "Відновна вартість, грн", "Інвентаризаційна вартість, грн"]
    f.merge(row, 1, f.last_col, "Господарські будівлі", bold=True, align="center")
    f.table_header(row + 1, header, height=60)
    # The quantity: a structure priced by the unit counts its units, every other letter its volume.
    cols = [num("NUMBER_ORDER", WHOLE), text("OBJ_SUB_CODE"), text("NAME_OBJECT"), text("ANALOG_CODE_SUM"),
            num("QUANTITY", NUMBER2), text("MEASUREMENT_UNIT_NAME"), num("CALC_PRICE"), num("WEAR_PERCENTAGE", WHOLE),
            num("REBUILD_PRICE"), num("INVENT_PRICE")]
    f.list_row("IBQuery_OBJECTS_2", row + 2, cols)
    f.merge(row + 3, 1, f.last_col, "Господарські споруди", bold=True, align="center")
    structures = list(cols)
    structures[2] = text("SINGLE_NOTES")
    f.list_row("IBQuery_OBJECTS_3", row + 4, structures)
    total = row + 6
    f.gap(total - 1)
    f.merge(total, 1, 8, "Разом по об'єкту (будинок, прибудови, господарські будівлі та споруди):", bold=True,
            align="right", border=BOX, wrap=True)
    f.single("IBQuery_OBJ", "REBUILD_PRICE_ALL", total, 9, 9, bold=True, align="right", border=BOX, fmt=MONEY)
    f.single("IBQuery_OBJ", "INVENT_PRICE_ALL", total, 10, 10, bold=True, align="right", border=BOX, fmt=MONEY)
    row = totals_in_words(f, total + 2)
    f.signatures(row)
    f.options([(2, "single", "IBQuery_OBJ", None), (3, "list", "IBQuery_OBJECTS_2", None),
               (4, "list", "IBQuery_OBJECTS_3", None)])
    f.save(folder, "evaluative_act_all.xltx")


def title_page(folder):
    f = Form("Тітул", [5, 18, 14, 14, 14, 14, 14, 12])
    row = f.heading("СПРАВА ПРО ОЦІНКУ", "житлового будинку з господарськими будівлями та спорудами")
    f.ws.row_dimensions[row - 1].height = 24
    row += 1
    f.labelled(row, "Інвентарна справа №:", "IBQuery_OBJ", "INVENT_CODE", c_value=4)
    f.labelled(row + 1, "Реєстровий номер:", "IBQuery_OBJ", "REESTR_CODE", c_value=4)
    f.labelled(row + 2, "Код об'єкта:", "IBQuery_OBJ", "OBJ_CODE", c_value=4, fmt=WHOLE)
    f.labelled(row + 3, "Область:", "IBQuery_OBJ", "REGION_NAME", c_value=4)
    f.labelled(row + 4, "Район:", "IBQuery_OBJ", "DISTRICT_NAME", c_value=4)
    f.labelled(row + 5, "Населений пункт:", "IBQuery_OBJ", "CITY_NAME", c_value=4)
    f.labelled(row + 6, "Вулиця:", "IBQuery_OBJ", "STREET_NAME", c_value=4)
    f.labelled(row + 7, "Будинок №:", "IBQuery_OBJ", "NUMBER", c_value=4)
    f.labelled(row + 8, "Дата інвентаризації:", "IBQuery_OBJ", "INVENT_DATE", c_value=4)
    f.labelled(row + 9, "Дата оцінки:", "IBQuery_OBJ", "CALCULATION_DATE", c_value=4)
    f.gap(row + 10)
    row += 11
    f.merge(row, 1, f.last_col, "Власники", bold=True, align="center")
    f.merge(row + 1, 1, 5, "Власник", bold=True, align="center", border=BOX)
    f.merge(row + 1, 6, 7, "Дата народження; ідентифікаційний номер (код ЄДРПОУ)", bold=True, align="center",
            border=BOX, wrap=True)
    f.cell(row + 1, 8, "Частка", bold=True, align="center", border=BOX)
    f.ws.row_dimensions[row + 1].height = 45
    # The owner's name spans A:E; the list copies that merge with the row.
    f.list_row("IBQuery_Titul_Owners", row + 2, [text("FULL_OWNER_NAME"), None, None, None, None,
                                                 text("FULL_OWNER_DESC"), None, text("OWNER_PERSENT_STR")])
    f.ws.merge_cells(start_row=row + 2, start_column=1, end_row=row + 2, end_column=5)
    f.ws.merge_cells(start_row=row + 2, start_column=6, end_row=row + 2, end_column=7)
    f.gap(row + 3)
    row += 4
    f.labelled(row, "Відновна вартість, грн:", "IBQuery_OBJ", "REBUILD_PRICE_ALL", fmt=MONEY, c_value=4, c_end=5)
    f.labelled(row + 1, "Інвентаризаційна вартість, грн:", "IBQuery_OBJ", "INVENT_PRICE_ALL", fmt=MONEY, c_value=4,
               c_end=5)
    row = totals_in_words(f, row + 3)
    f.signatures(row)
    f.options([(2, "single", "IBQuery_OBJ", None), (3, "list", "IBQuery_Titul_Owners", None)])
    f.save(folder, "Titul.xltx")


def elements(folder, name, subtitle):
    f = Form("Конструктивні елементи", [5, 22, 44, 10, 8, 22])
    row = f.heading("ОПИС КОНСТРУКТИВНИХ ЕЛЕМЕНТІВ", subtitle)
    f.labelled(row, "Адреса:", "IBQuery_OBJ", "ADRESS_STR", c_value=3, c_end=6)
    q = "IBQuery_OBJECTS_ONE"
    f.merge(row + 1, 1, 2, "Літера, найменування:", bold=True)
    f.single(q, "OBJ_SUB_CODE", row + 1, 3, 3, border=UNDERLINE)
    f.single(q, "NAME_OBJECT", row + 1, 4, 6, border=UNDERLINE, wrap=True)
    f.merge(row + 2, 1, 2, "Призначення:", bold=True)
    f.single(q, "PURPOSE", row + 2, 3, 6, border=UNDERLINE, wrap=True)
    f.merge(row + 3, 1, 2, "Аналог:", bold=True)
    f.single(q, "ANALOG_CODE_SUM", row + 3, 3, 6, border=UNDERLINE)
    f.merge(row + 4, 1, 2, "Об'єм, м³ / площа, м²:", bold=True)
    f.single(q, "VOLUME", row + 4, 3, 3, border=UNDERLINE, fmt=NUMBER2, align="left")
    f.single(q, "AREA_ALL", row + 4, 4, 6, border=UNDERLINE, fmt=NUMBER2, align="left")
    f.merge(row + 5, 1, 2, "Спосіб робіт, оздоблення:", bold=True)
    f.single(q, "TYPE_WORK", row + 5, 3, 3, border=UNDERLINE)
    f.single(q, "DECORATIONS_NAME", row + 5, 4, 6, border=UNDERLINE)
    f.merge(row + 6, 1, 2, "Коефіцієнт поправок:", bold=True)
    f.single(q, "KOEF_STR", row + 6, 3, 6, border=UNDERLINE)
    f.gap(row + 7)
    row += 8
    f.table_header(row, ["№", "Конструктивний елемент", "Опис елемента (оздоблення)", "Питома вага, %",
                         "Знос, %", "Технічний стан, примітки"], height=45)
    f.list_row("IBQuery_Elems_", row + 1, [num("NUMBER", WHOLE), text("NAME_GROUP"), text("ELEM_NAME"),
                                           num("PERCENTAGE_NEW", NUMBER2), num("WEAR_PERCENTAGE", WHOLE),
                                           text("TECH_NOTES")])
    total = row + 2
    f.merge(total, 1, 3, "Сума питомих ваг (частка):", bold=True, align="right", border=BOX)
    f.single(q, "KOEFF_GENERAL", total, 4, 4, bold=True, align="right", border=BOX)
    f.cell(total, 5, border=BOX)
    f.cell(total, 6, border=BOX)
    f.merge(total + 2, 1, 3, "Відновна вартість літери, грн:", bold=True)
    f.single(q, "REBUILD_PRICE", total + 2, 4, 5, fmt=MONEY, border=UNDERLINE)
    f.merge(total + 3, 1, 3, "Інвентаризаційна вартість літери, грн:", bold=True)
    f.single(q, "INVENT_PRICE", total + 3, 4, 5, fmt=MONEY, border=UNDERLINE)
    f.gap(total + 1)
    f.gap(total + 4, height=16)
    f.signatures(total + 5, label=(1, 2), line=(3, 3))
    f.options([(3, "single", "IBQuery_OBJ", None), (4, "single", q, None),
               (5, "groups", "IBQuery_Elems_", {"count": 13, "prefix": "IBQuery_Elems_"})])
    f.save(folder, name)


def analogs(folder):
    f = Form("Аналоги", [30, 12, 16, 16, 16, 16])
    row = f.heading("ПОТЕНЦІЙНІ АНАЛОГИ", "об'єкта оцінки з бази аналогів")
    f.labelled(row, "Адреса:", "IBQuery_OBJ", "ADRESS_STR", c_value=2)
    q = "IBQuery_OBJECTS_ONE"
    f.merge(row + 1, 1, 1, "Літера, найменування:", bold=True)
    f.single(q, "OBJ_SUB_CODE", row + 1, 2, 2, border=UNDERLINE)
    f.single(q, "NAME_OBJECT", row + 1, 3, 6, border=UNDERLINE, wrap=True)
    f.merge(row + 2, 1, 1, "Об'єм літери, м³:", bold=True)
    f.single(q, "VOLUME", row + 2, 2, 2, fmt=NUMBER2, border=UNDERLINE, align="left")
    f.merge(row + 3, 1, 1, "Обраний аналог:", bold=True)
    f.single(q, "ANALOG_CODE_SUM", row + 3, 2, 3, border=UNDERLINE)
    f.gap(row + 4)
    row += 5
    f.merge(row, 1, 2, "Показник", bold=True, align="center", border=BOX)
    for k in range(4):
        f.cell(row, 3 + k, "Аналог %d" % (k + 1), bold=True, align="center", border=BOX)
    labels = [("Аналог (тип, номер)", "CODE", None), ("Об'єм аналога, м³", "VOLUME", NUMBER2),
              ("Відхилення об'єму, %", "DELTA", "0.00")]
    for i, (label, field, fmt) in enumerate(labels, start=1):
        f.merge(row + i, 1, 2, label, border=BOX)
        f.blocks.setdefault("IBQuery_Objects_Analogs", []).append((field, row + i, 3))
        for k in range(4):
            f.cell(row + i, 3 + k, border=BOX, fmt=fmt, align="center")
    f.gap(row + 4)
    f.gap(row + 5, height=16)
    f.signatures(row + 6, label=(1, 1), line=(2, 3))
    f.options([(1, "first", "IBQuery_OBJ", None), (3, "single", q, None),
               (4, "single", "IBQuery_Objects_Analogs", None)])
    f.save(folder, "potential_analogues.xltx")


def settlements(folder):
    f = Form("Підсумковий звіт", [5, 14, 34, 30, 11, 22, 18, 18], landscape=True)
    row = f.heading("ПІДСУМКОВИЙ ЗВІТ", "про оцінку об'єктів по населених пунктах району", bureau=False)
    f.labelled(row, "Район:", "IBQuery_FullSumma", "DISTRICT_NAME", c_value=3, c_end=4)
    f.labelled(row + 1, "Населений пункт:", "IBQuery_FullSumma", "FULL_CITY_NAME", c_value=3, c_end=4)
    f.gap(row + 2)
    row += 3
    f.table_header(row, ["№ з/п", "Інв. справа", "Адреса", "Власники", "Дата оцінки", "Виконавець",
                         "Відновна вартість, грн", "Інвентаризаційна вартість, грн"])
    f.list_row("IBQuery_sum_objects", row + 1, [num("ORDER_NUMBER", WHOLE), text("INVENT_CODE"), text("ADDRESS_STR"),
                                                text("FULL_OWNER_STR"), text("CALCULATION_DATE"),
                                                text("EXECUTOR_NAME"), num("REBUILD_PRICE_ALL"),
                                                num("INVENT_PRICE_ALL")])
    # A thin row under the list keeps the totals' ranges growing with it.
    spacer = row + 2
    f.ws.row_dimensions[spacer].height = 3
    total = row + 3
    f.merge(total, 1, 6, "Разом:", bold=True, align="right", border=BOX)
    for col in (7, 8):
        letter = Form.col(col)
        f.cell(total, col, "=SUM(%s%d:%s%d)" % (letter, row + 1, letter, spacer), bold=True, align="right",
               border=BOX, fmt=MONEY)
    f.gap(total + 1, height=16)
    f.merge(total + 2, 1, 3, "Звіт склав:", bold=True)
    f.merge(total + 2, 4, 5, None, border=UNDERLINE)
    f.merge(total + 3, 4, 5, "(підпис, П.І.Б.)", size=8, align="center")
    f.options([(2, "single", "IBQuery_FullSumma", None), (3, "list", "IBQuery_sum_objects", None)])
    f.save(folder, "SummaryActByAddress.xltx")


def characteristic(folder):
    widths = [7, 16, 7, 7, 9, 9, 15, 15, 15, 15, 15, 12, 6, 6, 6, 6, 6, 16, 6, 16]
    f = Form("Хар-ка буд., госп. будів. та сп", widths, landscape=True)
    row = f.heading("ХАРАКТЕРИСТИКА", "житлового будинку, господарських будівель та споруд")
    row = object_block(f, row)
    # The narrow columns' titles read upwards.
    f.table_header(row, ["Літера", "Найменування", "Рік побудови", "Висота, м", "Площа, м²", "Об'єм, м³",
                         "Фундаменти", "Стіни", "Дах, покрівля", "Перекриття", "Підлоги", "Сходи",
                         "Електро-постачання", "Водопровід", "Каналізація", "Газ", "Опалення",
                         "Відновна вартість, грн", "Знос, %", "Інвентаризаційна вартість, грн"], height=110,
                   rotated=(3, 4, 13, 14, 15, 16, 17, 19))
    f.list_row("IBQuery_Materials", row + 1, [text("OBJ_SUB_CODE"), text("NAME_OBJ"), num("DATE_OF_BUILDING", WHOLE),
                                              num("H", NUMBER2), num("AREA_ALL", NUMBER2), num("VOLUME", NUMBER2),
                                              text("M_FOUND"), text("M_WALL"), text("M_ROOF"), text("M_OVERLAP"),
                                              text("M_FLOOR"), text("M_STEPS"), mark("M_ELECRTIC"),
                                              mark("M_WATER_SUPPLY"), mark("M_SEWERAGE"), mark("M_GAS"),
                                              mark("M_HEATING"), num("REBUILD_PRICE"), num("WEAR_PERCENTAGE", WHOLE),
                                              num("INVENT_PRICE")])
    total = row + 2
    f.merge(total, 1, 17, "Разом по об'єкту:", bold=True, align="right", border=BOX)
    f.single("IBQuery_OBJ", "REBUILD_PRICE_ALL", total, 18, 18, bold=True, align="right", border=BOX, fmt=MONEY)
    f.cell(total, 19, border=BOX)
    f.single("IBQuery_OBJ", "INVENT_PRICE_ALL", total, 20, 20, bold=True, align="right", border=BOX, fmt=MONEY)
    row = totals_in_words(f, total + 2, label_end=5)
    f.signatures(row)
    f.options([(2, "single", "IBQuery_OBJ", None), (3, "list", "IBQuery_Materials", None)])
    f.save(folder, "SummaryActByMaterials.xltx")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else str(Path(__file__).parent)
    summary_act(folder)
    house_act(folder)
    buildings_act(folder)
    title_page(folder)
    elements(folder, "design_description_house.xltx", "житлового будинку та прибудов")
    elements(folder, "design_description_household_building.xltx", "господарської будівлі (споруди)")
    analogs(folder)
    settlements(folder)
    characteristic(folder)


if __name__ == "__main__":
    main()
