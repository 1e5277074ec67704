#!/usr/bin/env python3
"""Writes the nine printed templates as they ship (int_rep_00.txr … int_rep_08.txr).

The .txr files are the templates; this script only keeps their first layout
reproducible. After a change here, run it and review the diff of the .txr
files. Templates changed in the designer are saved in the same format.
"""
import json
import os

OBJ = "IBQuery_OBJ"
ONE = "IBQuery_OBJECTS_ONE"
SERIF = "DejaVu Serif"
SANS = "DejaVu Sans"
MONEY = "#,##0.00"


def text(t, x, y, w, h, size=10, bold=False, italic=False, align=None, valign=None, frame=None,
         stretch=False, to_band=False, family=SERIF, wrap=True, fmt=None, underline=False):
    o = {"kind": "text", "x": x, "y": y, "width": w, "height": h, "text": t}
    font = {}
    if family != SERIF:
        font["family"] = family
    if size != 10:
        font["size"] = size
    if bold:
        font["bold"] = True
    if italic:
        font["italic"] = True
    if underline:
        font["underline"] = True
    if font:
        o["font"] = font
    if align:
        o["align"] = align
    if valign:
        o["valign"] = valign
    if not wrap:
        o["wordWrap"] = False
    if stretch:
        o["stretch"] = True
    if to_band:
        o["stretchToBand"] = True
    if frame:
        o["frame"] = frame
    if fmt:
        o["format"] = fmt
    return o


def line(x, y, w):
    return {"kind": "line", "x": x, "y": y, "width": w, "height": 0}


def band(kind, height, objects, dataset=None, **flags):
    b = {"kind": kind, "height": height}
    if dataset:
        b["dataset"] = dataset
    b.update(flags)
    b["objects"] = objects
    return b


def columns_header(cols, height, size=7.5):
    """Column headings of a table: cols are (width, caption, …)."""
    objs, x = [], 0
    for c in cols:
        objs.append(text(c[1], x, 0, c[0], height, size=size, bold=True, align="center", valign="center",
                         frame="LTRB", family=SANS))
        x += c[0]
    return objs


def columns_row(cols, height, size=8):
    """One table row: cols are (width, caption, expression, align, format)."""
    objs, x = [], 0
    for c in cols:
        width, _, expr = c[0], c[1], c[2]
        align = c[3] if len(c) > 3 else None
        fmt = c[4] if len(c) > 4 else None
        objs.append(text(expr, x, 0, width, height, size=size, align=align, valign="center", frame="LTRB",
                         family=SANS, stretch=True, to_band=True, fmt=fmt))
        x += width
    return objs


def object_head(title, subtitle=None, width=180):
    """The bureau, the document's title and the object's identity, from IBQuery_OBJ."""
    objs = [
        text(f"[{OBJ}.NAME_ZOV]", 0, 0, width, 5, size=9, align="center", italic=True),
        line(0, 5.5, width),
        text(title, 0, 8, width, 7, size=13, bold=True, align="center"),
    ]
    y = 15
    if subtitle:
        objs.append(text(subtitle, 0, y, width, 6, size=10.5, align="center", stretch=True))
        y += 7
    rows = [
        ("Об'єкт оцінки №", f"[{OBJ}.OBJ_CODE]"),
        ("Адреса", f"[{OBJ}.ADRESS_STR]"),
        ("Власник (власники)", f"[{OBJ}.FULL_OWNER_STR]"),
        ("Реєстровий номер", f"[{OBJ}.REESTR_CODE]     Інвентарна справа № [{OBJ}.INVENT_CODE]"),
        ("Дата інвентаризації", f"[{OBJ}.INVENT_DATE]     Дата оцінки: [{OBJ}.CALCULATION_DATE]"),
    ]
    head = []
    for caption, value in rows:
        head.append((caption, value))
    return objs, y, head


def head_bands(title, subtitle=None, width=180, extra=()):
    """Title band and one stretching band per line of the object's identity."""
    objs, y, head = object_head(title, subtitle, width)
    bands = [band("reportTitle", y + 1, objs, name="Title")]
    for caption, value in list(head) + list(extra):
        bands.append(band("reportTitle", 5.5, [
            text(caption + ":", 0, 0, 45, 5.5, size=9.5, bold=True),
            text(value, 45, 0, width - 45, 5.5, size=9.5, stretch=True),
        ]))
    return bands


def page_footer(width=180):
    return band("pageFooter", 7, [
        line(0, 1, width),
        text(f"Об'єкт № [{OBJ}.OBJ_CODE]", 0, 1.5, 90, 5, size=7.5, family=SANS),
        text("Сторінка [PAGE] з [PAGES]", width - 60, 1.5, 60, 5, size=7.5, align="right", family=SANS),
    ], name="PageFooter")


def signatures(width=180, extra_top=4):
    y = extra_top
    return band("reportSummary", y + 26, [
        text("Оцінювач", 0, y, 40, 6, size=10),
        line(42, y + 5.5, 50),
        text(f"[{OBJ}.EXECUTOR_NAME]", 96, y, width - 96, 6, size=10),
        text("Перевірив", 0, y + 9, 40, 6, size=10),
        line(42, y + 14.5, 50),
        text(f"[{OBJ}.SUPERVISERS_NAME]", 96, y + 9, width - 96, 6, size=10),
        text("Дата складання акта: [DATE]", 0, y + 18, width - 30, 6, size=10),
        text("М.П.", width - 25, y + 18, 25, 6, size=10, bold=True),
    ], name="Signatures")


def in_words(field):
    """The amount in words in brackets; nothing for a sum that has no words (0)."""
    return f"[IIF({field} <> '', ' (' + {field} + ')', '')]"


def totals(width=180, of="ALL", caption="Разом по об'єкту"):
    """The totals in figures and words: of the whole object (ALL), or of the
    house and its extensions (MAIN), which is what the house act lists."""
    objs = [
        text(f"Індекс зміни вартості будівельно-монтажних робіт: [{OBJ}.MOUNT_KOEFF:0.00]", 0, 1, width, 5.5, size=9.5),
        text(f"{caption}: відновна вартість [{OBJ}.REBUILD_PRICE_{of}:{MONEY}] грн"
             + in_words(f"{OBJ}.REBUILD_PRICE_{of}_STR"), 0, 0, width, 5.5, size=10, bold=True, stretch=True),
        text(f"{caption}: інвентаризаційна вартість [{OBJ}.INVENT_PRICE_{of}:{MONEY}] грн"
             + in_words(f"{OBJ}.INVENT_PRICE_{of}_STR"), 0, 0, width, 5.5, size=10, bold=True, stretch=True),
    ]
    return [band("reportSummary", 7, [objs[0]]), band("reportSummary", 6, [objs[1]]),
            band("reportSummary", 6, [objs[2]])]


def template(title, bands, landscape=False):
    page = {"width": 210, "height": 297, "marginLeft": 20, "marginTop": 10, "marginRight": 10, "marginBottom": 10}
    if landscape:
        page["landscape"] = True
        page["marginLeft"] = 15
    return {"format": "tarvex-report-template", "version": 1, "title": title, "page": page, "bands": bands}


def table(dataset, cols, header_height=12, row_height=6, name=None, heading=None, footer=None, row_size=8):
    bands = []
    if heading:
        bands.append(band("header", 8 + header_height, [
            text(heading, 0, 1, sum(c[0] for c in cols), 6, size=10.5, bold=True),
        ] + [dict(o, y=8) for o in columns_header(cols, header_height)], dataset=dataset))
    else:
        bands.append(band("header", header_height, columns_header(cols, header_height), dataset=dataset))
    bands[-1]["repeatOnNewPage"] = True
    bands.append(band("masterData", row_height, columns_row(cols, row_height, size=row_size), dataset=dataset,
                      name=name or dataset))
    if footer:
        bands.append(band("footer", row_height, footer, dataset=dataset))
    return bands


def sum_row(cols, label_cols, sums):
    """A footer row: a caption over the first label_cols columns, then SUMs under named columns."""
    x = sum(c[0] for c in cols[:label_cols])
    objs = [text("Разом", 0, 0, x, 6, size=8, bold=True, align="right", valign="center", frame="LTRB", family=SANS)]
    for c in cols[label_cols:]:
        expr = sums.get(c[1], "")
        objs.append(text(expr, x, 0, c[0], 6, size=8, bold=True, align="right", valign="center", frame="LTRB",
                         family=SANS, fmt=MONEY if expr else None))
        x += c[0]
    return objs


# ---------------------------------------------------------------- the nine templates

def summary_act():
    ds = "frDBDataSet1"
    cols = [
        (8, "№", "[NUMBER_ORDER]", "center"),
        (14, "Літера", "[OBJ_SUB_CODE]", "center"),
        (37, "Найменування", "[NAME_OBJECT]"),
        (17, "Об'єм, м3 (кількість)", "[VOLUME]", "right", "0.00"),
        (20, "Аналог", "[ANALOG_CODE_SUM]", "center"),
        (20, "Вартість 1 м3 з поправ\u00adками, грн", "[CALC_PRICE]", "right", MONEY),
        (25, "Відновна вартість, грн", "[REBUILD_PRICE]", "right", MONEY),
        (14, "Знос, %", "[WEAR_PERCENTAGE]", "right", "0"),
        (25, "Інвента\u00adризаційна вартість, грн", "[INVENT_PRICE]", "right", MONEY),
    ]
    bands = head_bands("ЗВЕДЕНИЙ ОЦІНЮВАЛЬНИЙ АКТ",
                       "відновної та інвентаризаційної вартості будинку, господарських будівель та споруд")
    bands.append(band("reportTitle", 4, []))
    bands += table(ds, cols, header_height=14, row_height=6, name="Letters")
    bands += totals()
    bands.append(signatures())
    bands.append(page_footer())
    return template("Зведений акт", bands)


def buildings_act():
    out_cols = [
        (8, "№", "[NUMBER_ORDER]", "center"),
        (14, "Літера", "[OBJ_SUB_CODE]", "center"),
        (37, "Найменування", "[NAME_OBJECT]"),
        (18, "Об'єм, м3", "[QUANTITY]", "right", "0.00"),
        (20, "Аналог", "[ANALOG_CODE_SUM]", "center"),
        (20, "Вартість одиниці з поправ\u00adками, грн", "[CALC_PRICE]", "right", MONEY),
        (25, "Відновна вартість, грн", "[REBUILD_PRICE]", "right", MONEY),
        (13, "Знос, %", "[WEAR_PERCENTAGE]", "right", "0"),
        (25, "Інвента\u00adризаційна вартість, грн", "[INVENT_PRICE]", "right", MONEY),
    ]
    str_cols = [
        (8, "№", "[NUMBER_ORDER]", "center"),
        (14, "Літера", "[OBJ_SUB_CODE]", "center"),
        (37, "Найменування", "[NAME_OBJECT][IIF(SINGLE_NOTES <> '', ' — ' + SINGLE_NOTES, '')]"),
        (18, "Кількість", "[QUANTITY:0.00;; ] [MEASUREMENT_UNIT_NAME]", "right"),
        (20, "Код за довідником", "[ANALOG_CODE_SUM]", "center"),
        (20, "Вартість одиниці з поправ\u00adками, грн", "[CALC_PRICE]", "right", MONEY),
        (25, "Відновна вартість, грн", "[REBUILD_PRICE]", "right", MONEY),
        (13, "Знос, %", "[WEAR_PERCENTAGE]", "right", "0"),
        (25, "Інвента\u00adризаційна вартість, грн", "[INVENT_PRICE]", "right", MONEY),
    ]
    sums = {"Відновна вартість, грн": "[SUM(REBUILD_PRICE)]", "Інвента\u00adризаційна вартість, грн": "[SUM(INVENT_PRICE)]"}
    bands = head_bands("ОЦІНЮВАЛЬНИЙ АКТ", "про господарські будівлі та господарські споруди")
    bands += table("frDBDataSet4", out_cols, header_height=14, heading="1. Господарські будівлі",
                   footer=sum_row(out_cols, 6, sums), name="Outbuildings")
    bands += table("frDBDataSet15", str_cols, header_height=14, heading="2. Господарські споруди",
                   footer=sum_row(str_cols, 6, sums), name="Structures")
    bands.append(signatures(extra_top=8))
    bands.append(page_footer())
    return template("Оцінювальний акт про господарські будівлі та споруди", bands)


def house_act():
    ds = "frDBDataSet1"
    bands = head_bands("ОЦІНЮВАЛЬНИЙ АКТ", "про житловий будинок та прибудови до нього")
    # One block per letter of the house: its measures and its costs.
    w = 180
    block = [
        text("Літера [OBJ_SUB_CODE] — [NAME_OBJECT]", 0, 2, w, 6, size=10.5, bold=True, stretch=True),
    ]
    cells = [
        ("Рік побудови", "[DATE_OF_BUILDING]"), ("Поверховість", "[FLOORS_FACT]"),
        ("Висота, м", "[H:0.00]"), ("Об'єм, м3", "[VOLUME:0.00]"),
        ("Загальна площа, м2", "[AREA_ALL:0.00]"), ("Периметр, м", "[PERIMETER:0.00]"),
        ("Аналог", "[ANALOG_CODE_SUM]"), ("Сумарна поправка", "[SUM_KOEFF:0.00]"),
        ("Вартість 1 м3 аналога, грн", f"[PRICE:{MONEY}]"),
        ("Вартість 1 м3 з поправ\u00adками, грн", f"[CALC_PRICE:{MONEY}]"),
        ("Відновна вартість, грн", f"[REBUILD_PRICE:{MONEY}]"), ("Знос, %", "[WEAR_PERCENTAGE:0]"),
        ("Інвента\u00adризаційна вартість, грн", f"[INVENT_PRICE:{MONEY}]"),
    ]
    y = 9
    for i, (caption, value) in enumerate(cells):
        col = i % 2
        x = col * 90
        block.append(text(caption, x, y, 55, 5.5, size=8.5, frame="LTRB", family=SANS, valign="center"))
        block.append(text(value, x + 55, y, 35, 5.5, size=8.5, frame="LTRB", family=SANS, align="right",
                          valign="center"))
        if col == 1:
            y += 5.5
    if len(cells) % 2:
        y += 5.5
    block.append(text("Спосіб виконання робіт", 0, y, 55, 5.5, size=8.5, frame="LTRB", family=SANS, valign="center"))
    block.append(text("[TYPE_WORK]", 55, y, 125, 5.5, size=8.5, frame="LTRB", family=SANS, valign="center"))
    y += 5.5
    bands.append(band("masterData", y + 2, block, dataset=ds, name="HouseLetters"))
    desc = "frDBDataSet16"
    services = [
        ("Електропостачання", "M_ELECRTIC"), ("Холодне водопостачання", "M_WATER_SUPPLY_COLD"),
        ("Гаряче водопостачання", "M_WATER_SUPPLY_HOT"), ("Каналізація централізована", "M_SEWERAGE_CITY"),
        ("Каналізація місцева", "M_SEWERAGE_INT"), ("Вентиляція", "M_VENTILATION"),
        ("Газопостачання", "M_GAS"), ("Телебачення", "M_TELEVISION"), ("Телефон", "M_TELEPHONE"),
        ("Радіо", "M_RADIO"),
    ]
    objs = [text("Інженерне обладнання будинку", 0, 2, w, 6, size=10.5, bold=True)]
    y = 9
    for i, (caption, field) in enumerate(services):
        x = (i % 2) * 90
        objs.append(text(caption, x, y, 70, 5.5, size=8.5, frame="LTRB", family=SANS, valign="center"))
        objs.append(text(f"[{field}]", x + 70, y, 20, 5.5, size=8.5, frame="LTRB", family=SANS, align="center",
                         valign="center"))
        if i % 2:
            y += 5.5
    objs.append(text("Клас об'єкта: [M_CLASS_OBJECT]", 0, y + 1, w, 5.5, size=9))
    bands.append(band("masterData", y + 8, objs, dataset=desc, name="Services"))
    bands += totals(of="MAIN", caption="Разом по будинку з прибудовами")
    bands.append(signatures())
    bands.append(page_footer())
    return template("Оцінювальний акт про будинок", bands)


def analogs():
    cols = [
        (10, "№", "[LINE]", "center"),
        (60, "Код аналога (розділ, код, підкод)", "[CODE]", "center"),
        (55, "Об'єм аналога, м3", "[VOLUME]", "right"),
        (55, "Відхилення від об'єму літери, %", "[DELTA]", "right", "0.00"),
    ]
    extra = [("Літера", f"[{ONE}.OBJ_SUB_CODE] — [{ONE}.NAME_OBJECT]"),
             ("Призначення", f"[{ONE}.PURPOSE]"),
             ("Об'єм літери, м3", f"[{ONE}.VOLUME:0.00]"),
             ("Обраний аналог", f"[{ONE}.ANALOG_CODE_SUM]")]
    bands = head_bands("ПОТЕНЦІЙНІ АНАЛОГИ", "перелік аналогів, найближчих за об'ємом", extra=extra)
    bands.append(band("reportTitle", 4, []))
    bands += table("frDBDataSet5", cols, header_height=10, row_height=6, name="Analogs")
    bands.append(signatures())
    bands.append(page_footer())
    return template("Потенційні аналоги", bands)


def elements(title, subtitle, name):
    cols = [
        (8, "№", "[NUMBER]", "center"),
        (32, "Конструктивний елемент", "[NAME_GROUP]"),
        (62, "Опис елемента", "[ELEM_NAME]"),
        (16, "Питома вага за анало\u00adгом, %", "[PERCENTAGE_OLD]", "right", "0.00"),
        (16, "Питома вага з поправ\u00adками, %", "[PERCENTAGE_NEW]", "right", "0.00"),
        (14, "Коефі-цієнт", "[KOEFF]", "right", "0.00"),
        (12, "Знос, %", "[WEAR_PERCENTAGE]", "right", "0"),
        (20, "Технічний стан", "[TECH_NOTES]"),
    ]
    extra = [("Літера", f"[{ONE}.OBJ_SUB_CODE] — [{ONE}.NAME_OBJECT]"),
             ("Призначення", f"[{ONE}.PURPOSE]"),
             ("Аналог", f"[{ONE}.ANALOG_CODE_SUM]     Оздоблення: [{ONE}.DECORATIONS_NAME]")]
    bands = head_bands(title, subtitle, extra=extra)
    heading = columns_header(cols, 12)
    bands.append(band("reportTitle", 16, [dict(o, y=4) for o in heading], name="Columns"))
    bands.append(band("pageHeader", 12, heading, onFirstPage=False, name="ColumnsAgain"))
    for g in range(1, 14):
        bands.append(band("masterData", 6, columns_row(cols, 6), dataset=f"frDBDataSet_{g:02d}", name=f"Group{g}"))
    bands.append(band("reportSummary", 14, [
        text(f"Сума питомих ваг елементів: [{ONE}.KOEFF_GENERAL]", 0, 3, 180, 5.5, size=10),
        text(f"Коефіцієнт поправок: [{ONE}.KOEF_STR]", 0, 8.5, 180, 5.5, size=10, stretch=True),
    ]))
    bands.append(signatures())
    bands.append(page_footer())
    return template(name, bands)


def by_settlements():
    head = [
        band("reportTitle", 30, [
            text("[frDBDataSet11.DISTRICT_NAME] район", 0, 0, 180, 5, size=9, align="center", italic=True),
            line(0, 5.5, 180),
            text("ЗВЕДЕНИЙ АКТ ПО НАСЕЛЕНИМ ПУНКТАМ", 0, 8, 180, 7, size=13, bold=True, align="center"),
            text("відновної та інвентаризаційної вартості оцінених об'єктів", 0, 15, 180, 6, size=10.5,
                 align="center"),
            text("Населений пункт: [frDBDataSet11.FULL_CITY_NAME]", 0, 22, 180, 6, size=10, align="center",
                 bold=True),
        ], name="Title"),
    ]
    ds = "frDBDataSet10"
    cols = [
        (9, "№", "[ORDER_NUMBER]", "center"),
        (13, "Код об'єкта", "[OBJ_CODE]", "center"),
        (46, "Адреса", "[ADDRESS_STR]"),
        (42, "Власник (власники)", "[FULL_OWNER_STR]"),
        (18, "Дата оцінки", "[CALCULATION_DATE]", "center"),
        (26, "Відновна вартість, грн", "[REBUILD_PRICE_ALL]", "right", MONEY),
        (26, "Інвента\u00adризаційна вартість, грн", "[INVENT_PRICE_ALL]", "right", MONEY),
    ]
    sums = {"Відновна вартість, грн": "[SUM(REBUILD_PRICE_ALL)]",
            "Інвента\u00adризаційна вартість, грн": "[SUM(INVENT_PRICE_ALL)]"}
    bands = head + table(ds, cols, header_height=12, row_height=6, name="Objects",
                         footer=sum_row(cols, 5, sums))
    city_cols = [
        (10, "№", "[LINE]", "center"),
        (110, "Назва населеного пункту", "[CITY_NAME]"),
        (30, "Відновна вартість, грн", "[REBUILD_PRICE_SUMMA]", "right", MONEY),
        (30, "Інвента\u00adризаційна вартість, грн", "[INVENT_PRICE_SUMMA]", "right", MONEY),
    ]
    city_sums = {"Відновна вартість, грн": "[SUM(REBUILD_PRICE_SUMMA)]",
                 "Інвента\u00adризаційна вартість, грн": "[SUM(INVENT_PRICE_SUMMA)]"}
    bands += table("frDBDataSet11", city_cols, header_height=10, heading="Підсумки по населених пунктах",
                   footer=sum_row(city_cols, 2, city_sums), name="Settlements")
    bands.append(band("reportSummary", 24, [
        text("Звіт склав", 0, 6, 40, 6, size=10),
        line(42, 11.5, 60),
        text("(підпис, П.І.Б.)", 42, 12, 60, 4, size=7.5, align="center"),
        text("Дата складання: [DATE]", 0, 17, 180, 6, size=10),
    ], name="Signatures"))
    bands.append(band("pageFooter", 7, [
        line(0, 1, 180),
        text("Сторінка [PAGE] з [PAGES]", 120, 1.5, 60, 5, size=7.5, align="right", family=SANS),
    ], name="PageFooter"))
    return template("Зведений акт по населеним пунктам", bands)


def characteristic():
    W = 272
    cols = [
        (11, "Літера", "[OBJ_SUB_CODE]", "center"),
        (26, "Найменування", "[NAME_OBJ]"),
        (9, "Рік побу\u00adдови", "[DATE_OF_BUILDING]", "center"),
        (10, "Висо\u00adта, м", "[H]", "right", "0.00"),
        (12, "Площа, м2", "[AREA_ALL]", "right", "0.00"),
        (15, "Об'єм, м3", "[VOLUME]", "right", "0.00"),
        (19, "Фундамент", "[M_FOUND]"),
        (19, "Стіни", "[M_WALL]"),
        (22, "Покрівля", "[M_ROOF]"),
        (17, "Перекриття", "[M_OVERLAP]"),
        (15, "Підлога", "[M_FLOOR]"),
        (8, "Ел.", "[M_ELECRTIC]", "center"),
        (8, "Вод.", "[M_WATER_SUPPLY]", "center"),
        (8, "Кан.", "[M_SEWERAGE]", "center"),
        (8, "Газ", "[M_GAS]", "center"),
        (10, "Опал.", "[M_HEATING]", "center"),
        (23, "Відновна вартість, грн", "[REBUILD_PRICE]", "right", MONEY),
        (9, "Знос, %", "[WEAR_PERCENTAGE]", "right", "0"),
        (23, "Інвент. вартість, грн", "[INVENT_PRICE]", "right", MONEY),
    ]
    assert sum(c[0] for c in cols) == W, sum(c[0] for c in cols)
    bands = head_bands("ХАРАКТЕРИСТИКА", "будинку, господарських будівель та споруд", width=W)
    bands.append(band("reportTitle", 4, []))
    bands += table("frDBDataSet14", cols, header_height=14, row_height=6, name="Letters", row_size=7,
                   footer=sum_row(cols, 16, {"Відновна вартість, грн": "[SUM(REBUILD_PRICE)]",
                                             "Інвент. вартість, грн": "[SUM(INVENT_PRICE)]"}))
    bands.append(band("reportSummary", 8, [
        text("Інженерне обладнання: Ел. — електропостачання, Вод. — водопостачання, Кан. — каналізація, "
             "Опал. — опалення.", 0, 1, W, 5, size=8, italic=True),
    ]))
    bands.append(signatures(width=W))
    bands.append(page_footer(width=W))
    return template("Характеристика будинку, господарських будівель та споруд", bands, landscape=True)


def passport():
    W = 180
    title = [
        text(f"[{OBJ}.NAME_ZOV]", 0, 0, W, 6, size=11, align="center", bold=True, stretch=True),
        line(0, 7, W),
        text("ТЕХНІЧНИЙ ПАСПОРТ", 0, 50, W, 14, size=24, bold=True, align="center"),
        text("на садибний (індивідуальний) житловий будинок,\nгосподарські будівлі та споруди", 0, 66, W, 14,
             size=13, align="center"),
    ]
    bands = [band("reportTitle", 90, title, name="Title")]
    rows = [
        ("Область", f"[{OBJ}.REGION_NAME]"), ("Район", f"[{OBJ}.DISTRICT_NAME]"),
        ("Населений пункт", f"[{OBJ}.CITY_NAME]"), ("Вулиця", f"[{OBJ}.STREET_NAME]"),
        ("Номер будинку", f"[{OBJ}.NUMBER]"), ("Реєстровий номер", f"[{OBJ}.REESTR_CODE]"),
        ("Інвентарна справа №", f"[{OBJ}.INVENT_CODE]"), ("Код об'єкта", f"[{OBJ}.OBJ_CODE]"),
    ]
    for caption, value in rows:
        bands.append(band("reportTitle", 8, [
            text(caption, 20, 0, 55, 7, size=11, valign="bottom"),
            text(value, 75, 0, 85, 7, size=11, bold=True, valign="bottom", frame="B", stretch=True),
        ]))
    owners = [
        (10, "№", "[LINE]", "center"),
        (95, "Власник", "[FULL_OWNER_NAME]"),
        (50, "Відомості про власника", "[FULL_OWNER_DESC]"),
        (25, "Частка", "[OWNER_PERSENT_STR]", "center"),
    ]
    bands.append(band("reportTitle", 6, []))
    bands += table("frDBDataSet13", owners, header_height=8, row_height=6, heading="Власники", name="Owners")
    bands.append(band("reportSummary", 44, [
        text(f"Паспорт складено за матеріалами інвентаризації станом на [{OBJ}.INVENT_DATE]", 0, 10, W, 6,
             size=10.5),
        text("Виконавець", 0, 20, 40, 6, size=10.5),
        line(42, 25.5, 50),
        text(f"[{OBJ}.EXECUTOR_NAME]", 96, 20, W - 96, 6, size=10.5),
        text("Перевірив", 0, 29, 40, 6, size=10.5),
        line(42, 34.5, 50),
        text(f"[{OBJ}.SUPERVISERS_NAME]", 96, 29, W - 96, 6, size=10.5),
        text("М.П.", W - 25, 36, 25, 6, size=10.5, bold=True),
    ]))
    return template("Технічний паспорт", bands)


TEMPLATES = [
    summary_act(),
    buildings_act(),
    house_act(),
    analogs(),
    elements("ОПИС КОНСТРУКТИВНИХ ЕЛЕМЕНТІВ", "житлового будинку та прибудов до нього", "Опис конструктивних елементів"),
    elements("ОПИС КОНСТРУКТИВНИХ ЕЛЕМЕНТІВ", "господарської будівлі (споруди)",
             "Опис конструктивних елементів на прибудови"),
    by_settlements(),
    characteristic(),
    passport(),
]

def tidy(value):
    """Numbers as the engine writes them: whole ones without a fraction."""
    if isinstance(value, float) and value.is_integer():
        return int(value)
    if isinstance(value, float):
        return round(value, 2)
    if isinstance(value, dict):
        return {k: tidy(v) for k, v in value.items()}
    if isinstance(value, list):
        return [tidy(v) for v in value]
    return value


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for i, t in enumerate(TEMPLATES):
        with open(os.path.join(here, f"int_rep_{i:02d}.txr"), "w", encoding="utf-8") as f:
            json.dump(tidy(t), f, ensure_ascii=False, indent=4, sort_keys=True)
            f.write("\n")
