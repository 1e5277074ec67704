// Runs the staged `valuate` program on documents and checks what it writes.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

namespace {

// The result of one run: exit_code stays -1 unless the program exited normally, and out and err
// hold everything it wrote to standard output and standard error.
struct ProcessRun {
  int exit_code = -1;
  QByteArray out;
  QByteArray err;
};

// The staged program in TX_STAGE_DIR, or the one this test was built with.
QString ValuateProgram() {
  const QString stage = qEnvironmentVariable("TX_STAGE_DIR");
  if (!stage.isEmpty()) return stage + QStringLiteral("/valuate");
  return QStringLiteral(VALUATE_PROGRAM);
}

// Starts the program with the given arguments, writes the whole input and closes standard input so
// the program sees the end of the document. It then waits up to 10 s for the start and 30 s for
// the finish. Failed waits are reported but do not stop the test, so the run still comes back with
// whatever was read.
ProcessRun RunValuate(const QByteArray& input, const QStringList& arguments = {}) {
  ProcessRun run;
  QProcess process;
  process.start(ValuateProgram(), arguments);
  EXPECT_TRUE(process.waitForStarted(10000)) << "valuate did not start";
  process.write(input);
  process.closeWriteChannel();
  EXPECT_TRUE(process.waitForFinished(30000)) << "valuate did not finish";
  // A crash or kill reports -1, which can never match an expected status of 0 or 2.
  run.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = process.readAllStandardOutput();
  run.err = process.readAllStandardError();
  return run;
}

// Runs a document that is meant to be valued. It requires status 0, nothing on standard error and
// JSON on standard output, and returns the top-level object, which is empty if parsing failed.
QJsonObject Valued(const QByteArray& input) {
  const ProcessRun run = RunValuate(input);
  EXPECT_EQ(run.exit_code, 0) << run.err.toStdString();
  EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
  return document.object();
}

// A missing or non-numeric member fails the check and yields 0.
double Field(const QJsonObject& json, const char* key) {
  const QJsonValue value = json.value(QLatin1String(key));
  EXPECT_TRUE(value.isDouble()) << key << " is not a number";
  return value.toDouble();
}

// An index past the end gives an undefined value and so an empty object, which makes later Field
// checks fail instead of crashing.
QJsonObject LetterAt(const QJsonObject& document, int index) {
  return document.value("letters").toArray().at(index).toObject();
}

QJsonObject ElementAt(const QJsonObject& letter, int index) {
  return letter.value("elements").toArray().at(index).toObject();
}

// The worked example: a 10 x 9 house with two elements of 60 and 40, an
// outbuilding and a shed priced per unit.
const char kObjectWithThreeLetters[] = R"({
  "object": {"MOUNT_KOEFF": 1.1, "SEISMICITY_OBJ": 3, "ID_OBJ": 17},
  "DEVALUATION": [
    {"CODE": 1, "MIN_YEAR": 1900, "MAX_YEAR": 1990, "KOEFF": 0.7},
    {"CODE": 2, "MIN_YEAR": 1991, "MAX_YEAR": 2100, "KOEFF": 0.9}
  ],
  "letters": [
    {"OBJ_SUB_CODE": "А", "PURPOSE_CODE": 1, "B_TYPE": 1, "NAME_OBJECT": "Житловий будинок",
     "VOLUME": 540, "PERIMETER": 38, "AREA_FLOOR_1": 90,
     "BUILD_TYPE": 2, "DECORATIONS": 3, "MATERIAL_OBJ": 2, "DATE_OF_BUILDING": 2005,
     "ANALOG_TYPE": 1, "ANALOG_CODE": 3, "PRICE": 1000,
     "elements": [
       {"group": 1, "CONSTR_CODE": 193001, "PERCENTAGE_OLD": 40, "KOEFF": 1, "WEAR_PERCENTAGE": 30},
       {"group": 0, "CONSTR_CODE": 192001, "PERCENTAGE_OLD": 60, "KOEFF": 1, "WEAR_PERCENTAGE": 30}
     ]},
    {"OBJ_SUB_CODE": "Б", "PURPOSE_CODE": 2, "B_TYPE": 2,
     "VOLUME": 100, "PERIMETER": 20, "AREA_FLOOR_1": 25,
     "BUILD_TYPE": 1, "DECORATIONS": 3, "DATE_OF_BUILDING": 1950,
     "ANALOG_TYPE": 2, "ANALOG_CODE": 1, "PRICE": 500,
     "elements": [
       {"group": 1, "CONSTR_CODE": 193002, "PERCENTAGE_OLD": 100, "KOEFF": 1, "WEAR_PERCENTAGE": 50}
     ]},
    {"OBJ_SUB_CODE": "Г", "PURPOSE_CODE": 7, "B_TYPE": 3, "AREA_FLOOR_1": 12,
     "BUILD_TYPE": 1, "PRICE": 150, "FLOORS_FACT": 3, "WEAR_PERCENTAGE": 20,
     "DATE_OF_BUILDING": 2001}
  ]
})";

// The 10 x 9 house: H = 540 / 90 = 6, PS = perimeter 38 / area 90, and K = 10 / 9, the ratio of
// its sides. Year 2005 falls in the period 1991 to 2100, so DEVAL_CODE is 2 with coefficient 0.9.
// The element weights 60 and 40 give CALC_KOEFF 1.0 and the worked coefficient 1.0429.
TEST(Valuate, HouseOfTheWorkedExample) {
  const QJsonObject document = Valued(kObjectWithThreeLetters);
  const QJsonObject house = LetterAt(document, 0);
  EXPECT_EQ(Field(house, "AREA_ALL"), 90.0);
  EXPECT_DOUBLE_EQ(Field(house, "PS"), 38.0 / 90.0);
  EXPECT_EQ(Field(house, "N"), 1.0);
  EXPECT_EQ(Field(house, "H"), 6.0);
  EXPECT_EQ(Field(house, "H_F"), 6.0);
  EXPECT_NEAR(Field(house, "K"), 10.0 / 9.0, 1e-9);
  EXPECT_NEAR(Field(house, "A"), 0.0623269, 5e-8);
  EXPECT_EQ(Field(house, "DEVAL_CODE"), 2.0);
  EXPECT_EQ(Field(house, "DEVAL_KOEFF"), 0.9);
  EXPECT_EQ(Field(house, "CALC_KOEFF"), 1.0);
  EXPECT_EQ(Field(house, "SUM_KOEFF"), 1.0429);
  EXPECT_EQ(Field(house, "CALC_PRICE"), 1042.9);
  EXPECT_EQ(Field(house, "REBUILD_PRICE"), 563166.0);
  EXPECT_EQ(Field(house, "WEAR_PERCENTAGE"), 30.0);
  EXPECT_EQ(Field(house, "INVENT_PRICE"), 354795.0);
  // Elements come back in the document's order with their figures.
  EXPECT_EQ(Field(ElementAt(house, 0), "CONSTR_CODE"), 193001.0);
  EXPECT_EQ(Field(ElementAt(house, 0), "PERCENTAGE_ADD"), 40.0);
  // The first element's wear share is its weight times its wear: 40 x 30 / 100 = 12.
  EXPECT_EQ(Field(ElementAt(house, 0), "WEAR_PERCENTAGE_RES"), 12.0);
  EXPECT_EQ(Field(ElementAt(house, 1), "PERCENTAGE_NEW"), 60.0);
  EXPECT_EQ(Field(ElementAt(house, 1), "PERCENTAGE_ADD"), 60.0);
  // Members the program does not use come back unchanged.
  EXPECT_EQ(house.value("NAME_OBJECT").toString(), QStringLiteral("Житловий будинок"));
  EXPECT_EQ(Field(document.value("object").toObject(), "ID_OBJ"), 17.0);
}

// The outbuilding (purpose 2, build type 1) gets only the index 1.1: 100 x 500 x 1.1 = 55000. Its
// single element's 50 percent wear and the 1950 period coefficient 0.7 give 0.7 x 55000 x 0.5 =
// 19250. The shed (year 2001, coefficient 0.9) repeats the structure figures. MAIN holds the house
// alone, while ALL adds 563166 + 55000 + 495 = 618661 and 354795 + 19250 + 356 = 374401.
TEST(Valuate, OutbuildingAndStructureCountOnlyInTheTotalsOfAll) {
  const QJsonObject document = Valued(kObjectWithThreeLetters);
  const QJsonObject outbuilding = LetterAt(document, 1);
  EXPECT_EQ(Field(outbuilding, "SUM_KOEFF"), 1.1);  // purpose 2: no finish factor
  EXPECT_EQ(Field(outbuilding, "REBUILD_PRICE"), 55000.0);
  EXPECT_EQ(Field(outbuilding, "INVENT_PRICE"), 19250.0);
  const QJsonObject shed = LetterAt(document, 2);
  EXPECT_EQ(Field(shed, "CALC_KOEFF"), 1.0);
  EXPECT_EQ(Field(shed, "CALC_PRICE"), 165.0);
  EXPECT_EQ(Field(shed, "REBUILD_PRICE"), 495.0);
  EXPECT_EQ(Field(shed, "WEAR_PERCENTAGE"), 20.0);  // typed, not derived
  EXPECT_EQ(Field(shed, "INVENT_PRICE"), 356.0);
  const QJsonObject object = document.value("object").toObject();
  EXPECT_EQ(Field(object, "REBUILD_PRICE_MAIN"), 563166.0);
  EXPECT_EQ(Field(object, "INVENT_PRICE_MAIN"), 354795.0);
  EXPECT_EQ(Field(object, "REBUILD_PRICE_ALL"), 618661.0);
  EXPECT_EQ(Field(object, "INVENT_PRICE_ALL"), 374401.0);
}

// Each element's new weight is KOEFF times its old weight: 0.8 x 60 = 48 and 0.8 x 40 = 32.
// PERCENTAGE_ADD rescales these to sum to 100, so 48 / 80 x 100 = 60. The coefficient is (48 + 32)
// / 100 = 0.8, and the wear is 60 x 10 / 100 + 40 x 20 / 100 = 14.
TEST(Valuate, WeightsOf48And32AreRenormalisedAndDefaultsWritten) {
  const QJsonObject document = Valued(R"({
    "object": {"MOUNT_KOEFF": 1},
    "letters": [{"OBJ_SUB_CODE": "А", "PURPOSE_CODE": 3, "VOLUME": 540, "PERIMETER": 38,
                 "AREA_FLOOR_1": 90, "DATE_OF_BUILDING": 999, "PRICE": 1000,
                 "elements": [
                   {"group": 0, "CONSTR_CODE": 1, "PERCENTAGE_OLD": 60, "KOEFF": 0.8, "WEAR_PERCENTAGE": 10},
                   {"group": 5, "CONSTR_CODE": 2, "PERCENTAGE_OLD": 40, "KOEFF": 0.8, "WEAR_PERCENTAGE": 20}
                 ]}]})");
  const QJsonObject letter = LetterAt(document, 0);
  EXPECT_EQ(Field(ElementAt(letter, 0), "PERCENTAGE_NEW"), 48.0);
  EXPECT_EQ(Field(ElementAt(letter, 1), "PERCENTAGE_NEW"), 32.0);
  EXPECT_EQ(Field(ElementAt(letter, 0), "PERCENTAGE_ADD"), 60.0);
  EXPECT_EQ(Field(ElementAt(letter, 1), "PERCENTAGE_ADD"), 40.0);
  EXPECT_EQ(Field(letter, "CALC_KOEFF"), 0.8);
  EXPECT_EQ(Field(letter, "WEAR_PERCENTAGE"), 14.0);  // 6 + 8
  // No work method, finish or building type given: household, simple, brick.
  EXPECT_EQ(Field(letter, "BUILD_TYPE"), 2.0);
  EXPECT_EQ(Field(letter, "DECORATIONS"), 1.0);
  EXPECT_EQ(Field(letter, "MATERIAL_OBJ"), 1.0);
  EXPECT_EQ(Field(letter, "SUM_KOEFF"), 0.6899);  // 0.8 x 0.88 x 0.98 = 0.68992
  // Year 999: period 0, which has no coefficient, so no inventory value.
  EXPECT_EQ(Field(letter, "DEVAL_CODE"), 0.0);
  EXPECT_TRUE(letter.value("DEVAL_KOEFF").isNull());
  EXPECT_EQ(Field(letter, "INVENT_PRICE"), 0.0);
}

// Totals are recomputed even with no letters, so the input's REBUILD_PRICE_ALL of 5 is replaced by
// 0, and no letters array is added to the output.
TEST(Valuate, ObjectWithoutLettersHasZeroTotals) {
  const QJsonObject document = Valued(R"({"object": {"MOUNT_KOEFF": 1.2, "REBUILD_PRICE_ALL": 5}})");
  const QJsonObject object = document.value("object").toObject();
  EXPECT_EQ(Field(object, "REBUILD_PRICE_MAIN"), 0.0);
  EXPECT_EQ(Field(object, "REBUILD_PRICE_ALL"), 0.0);
  EXPECT_EQ(Field(object, "INVENT_PRICE_ALL"), 0.0);
  EXPECT_FALSE(document.contains("letters"));
}

// Tables: a 13-column volume table with value 100 (r + 1) + j and a price
// table with 1000 + 100 r + 10 j (row r, column j from 0); keys 3.0 down to
// 0.0, storey heights 2.5, 3.0, 3.5. The data rows are given out of order.
QByteArray NarrowRow(double title, double base, double step) {
  // Writes one row as a JSON array: the title first, then 13 values base, base + step, up to base
  // + 12 step.
  QByteArray row = "[" + QByteArray::number(title);
  for (int j = 0; j < 13; ++j) row += "," + QByteArray::number(base + step * j);
  return row + "]";
}

QByteArray NarrowTables() {
  // The header has title 0 and keys 3.0, 2.75, down to 0.0. The volume rows are written 3.5, 2.5,
  // 3.0, so lookups must go by title and not by position.
  const QByteArray header = NarrowRow(0, 3.0, -0.25);
  const QByteArray volume = "[" + header + "," + NarrowRow(3.5, 300, 1) + "," +
                            NarrowRow(2.5, 100, 1) + "," + NarrowRow(3.0, 200, 1) + "]";
  const QByteArray price = "[" + header + "," + NarrowRow(2.5, 1000, 10) + "," +
                           NarrowRow(3.0, 1100, 10) + "," + NarrowRow(3.5, 1200, 10) + "]";
  return R"("volume": )" + volume + R"(, "price": )" + price;
}

TEST(Valuate, TableLookupsAndShapeFitThroughANode) {
  const QByteArray input = R"({"object": {"MOUNT_KOEFF": 1}, "tables": [
      {"T_TYPE": 1, )" + NarrowTables() + R"(,
       "points": [{"PS": 2.6, "H_F": 3.1, "VOLUME": 202}, {"PS": 2.5, "H_F": 3.0, "VOLUME": 50}]},
      {"T_TYPE": 3, "points": [{"PS": 2.5, "H_F": 3.0, "VOLUME": 202}]}]})";
  const QJsonObject document = Valued(input);
  const QJsonArray tables = document.value("tables").toArray();
  const QJsonObject fitted = tables.at(0).toObject().value("points").toArray().at(0).toObject();
  // The first point lies 0.6 of the way from key 2.75 to 2.5 and 0.2 of the way from height 3.0 to
  // 3.5. Volumes 201.6 at 3.0 and 301.6 at 3.5 give 201.6 + 0.2 x 100 = 221.6, and prices 1116 and
  // 1216 give 1136. The fit lands on node PS 2.5, H_F 3.0, whose volume is exactly the requested
  // 202 and whose price is 1120.
  EXPECT_NEAR(Field(fitted, "C_VOLUME"), 221.6, 1e-9);
  EXPECT_EQ(Field(fitted, "SECTOR_NUMBER"), 0.0);
  EXPECT_NEAR(Field(fitted, "C_PRICE"), 1136.0, 1e-9);
  EXPECT_EQ(Field(fitted, "FIT_PS"), 2.5);
  EXPECT_EQ(Field(fitted, "FIT_H_F"), 3.0);
  EXPECT_EQ(Field(fitted, "FIT_PRICE"), 1120.0);

  const QJsonObject unfitted = tables.at(0).toObject().value("points").toArray().at(1).toObject();
  EXPECT_EQ(Field(unfitted, "C_VOLUME"), 202.0);
  EXPECT_EQ(Field(unfitted, "FIT_PS"), 2.5);  // no edge reaches volume 50: unchanged
  EXPECT_EQ(Field(unfitted, "FIT_H_F"), 3.0);

  const QJsonObject fixed = tables.at(1).toObject().value("points").toArray().at(0).toObject();
  // A kind-3 table with no volume or price data reports 0 for both and gets no fitted values.
  EXPECT_EQ(Field(fixed, "C_VOLUME"), 0.0);
  EXPECT_EQ(Field(fixed, "C_PRICE"), 0.0);
  EXPECT_FALSE(fixed.contains("FIT_PS"));
}

TEST(Valuate, SectorOfASixteenColumnTable) {
  // The 16 header keys run from 4.0 down to 0.25 with rows titled 2.5 to 4.0, and the same table
  // serves as both volume and price.
  QByteArray header = "[0";
  QByteArray rows;
  for (int j = 0; j < 16; ++j) header += "," + QByteArray::number(4.0 - 0.25 * j);
  header += "]";
  const double titles[] = {2.5, 3.0, 3.5, 4.0};
  for (int r = 0; r < 4; ++r) {
    rows += ",[" + QByteArray::number(titles[r]);
    for (int j = 0; j < 16; ++j) rows += "," + QByteArray::number(100 * (r + 1) + j);
    rows += "]";
  }
  const QByteArray table = "[" + header + rows + "]";
  const QJsonObject document = Valued(R"({"object": {"MOUNT_KOEFF": 1}, "tables": [
      {"T_TYPE": 4, "volume": )" + table + R"(, "price": )" + table + R"(,
       "points": [{"PS": 3.9, "H_F": 2.0}, {"PS": 3.9, "H_F": 10}, {"PS": 1.0, "H_F": 2.0},
                  {"PS": 1.0, "H_F": 10}]}]})");
  const QJsonArray points = document.value("tables").toArray().at(0).toObject().value("points").toArray();
  // The four points sit at the table's corners. The expected sectors are 3 for high PS and low
  // H_F, 1 for high PS and high H_F, 4 for low PS and low H_F, and 2 for low PS and high H_F.
  EXPECT_EQ(Field(points.at(0).toObject(), "SECTOR_NUMBER"), 3.0);
  EXPECT_EQ(Field(points.at(1).toObject(), "SECTOR_NUMBER"), 1.0);
  EXPECT_EQ(Field(points.at(2).toObject(), "SECTOR_NUMBER"), 4.0);
  EXPECT_EQ(Field(points.at(3).toObject(), "SECTOR_NUMBER"), 2.0);
  EXPECT_FALSE(points.at(0).toObject().contains("FIT_PS"));  // kind 4 is not fitted
}

// Every refusal must exit with status 2, write nothing to standard output, and write exactly one
// line to standard error containing the path or word named in the case.
TEST(Valuate, BadInputIsRefusedWithOneLineAndStatusTwo) {
  const struct {
    const char* what;
    QByteArray input;
    const char* named;
  } cases[] = {
      {"not JSON", "{\"object\": ", "JSON"},
      {"not an object", "[1, 2]", "JSON"},
      {"no index", R"({"object": {}})", "object.MOUNT_KOEFF"},
      {"index out of range", R"({"object": {"MOUNT_KOEFF": 0.05}})", "object.MOUNT_KOEFF"},
      {"volume as text",
       R"({"object": {"MOUNT_KOEFF": 1}, "letters": [{"OBJ_SUB_CODE": "А", "PURPOSE_CODE": 1, "VOLUME": "540"}]})",
       "letters[0].VOLUME"},
      {"unknown purpose",
       R"({"object": {"MOUNT_KOEFF": 1}, "letters": [{"OBJ_SUB_CODE": "А", "PURPOSE_CODE": 9}]})",
       "letters[0].PURPOSE_CODE"},
      {"year with a fraction",
       R"({"object": {"MOUNT_KOEFF": 1}, "letters": [{"OBJ_SUB_CODE": "А", "PURPOSE_CODE": 1, "DATE_OF_BUILDING": 1990.5}]})",
       "letters[0].DATE_OF_BUILDING"},
      {"letter with a blank",
       R"({"object": {"MOUNT_KOEFF": 1}, "letters": [{"OBJ_SUB_CODE": "А 1", "PURPOSE_CODE": 1}]})",
       "letters[0].OBJ_SUB_CODE"},
      {"same letter twice",
       R"({"object": {"MOUNT_KOEFF": 1}, "letters": [{"OBJ_SUB_CODE": "А", "PURPOSE_CODE": 1}, {"OBJ_SUB_CODE": "А", "PURPOSE_CODE": 2}]})",
       "letters[1].OBJ_SUB_CODE"},
      {"element wear above 95",
       R"({"object": {"MOUNT_KOEFF": 1}, "letters": [{"OBJ_SUB_CODE": "А", "PURPOSE_CODE": 1, "elements": [{"group": 1, "CONSTR_CODE": 5, "WEAR_PERCENTAGE": 95.5}]}]})",
       "letters[0].elements[0].WEAR_PERCENTAGE"},
      {"group 13",
       R"({"object": {"MOUNT_KOEFF": 1}, "letters": [{"OBJ_SUB_CODE": "А", "PURPOSE_CODE": 1, "elements": [{"group": 13, "CONSTR_CODE": 5}]}]})",
       "letters[0].elements[0].group"},
      {"element code twice",
       R"({"object": {"MOUNT_KOEFF": 1}, "letters": [{"OBJ_SUB_CODE": "А", "PURPOSE_CODE": 1, "elements": [{"group": 1, "CONSTR_CODE": 5}, {"group": 2, "CONSTR_CODE": 5}]}]})",
       "letters[0].elements[1].CONSTR_CODE"},
      {"short table row",
       R"({"object": {"MOUNT_KOEFF": 1}, "tables": [{"T_TYPE": 1, "volume": [[0, 1, 2]]}]})",
       "tables[0].volume"},
      {"header keys rising",
       R"({"object": {"MOUNT_KOEFF": 1}, "tables": [{"T_TYPE": 5, "price": [[0,1,2,3,4,5,6,7,8,9,10,11,12,13]]}]})",
       "tables[0].price"},
  };
  for (const auto& c : cases) {
    const ProcessRun run = RunValuate(c.input);
    EXPECT_EQ(run.exit_code, 2) << c.what;
    EXPECT_TRUE(run.out.isEmpty()) << c.what;
    EXPECT_EQ(run.err.count('\n'), 1) << c.what << ": " << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(c.named)) << c.what << ": " << run.err.toStdString();
  }
}

// The manual page is made from --help at build time: it must answer without
// waiting for a document, and every other argument is a usage error.
TEST(Valuate, ArgumentsAreHelpVersionOrAUsageError) {
  const QByteArray document = R"({"object": {"MOUNT_KOEFF": 1}})";
  const struct {
    QStringList arguments;
    int status;
    const char* out;
    const char* err;
  } cases[] = {
      {{"--help"}, 0, "--version", ""},
      {{"--version"}, 0, "2.0.2.0", ""},
      {{"--verbose"}, 2, "", "--verbose"},
      {{"object.json"}, 2, "", "object.json"},
  };
  for (const auto& c : cases) {
    // The document is still fed on standard input; the INVENT_PRICE_ALL check below shows it was
    // not valued whenever an argument is present.
    const ProcessRun run = RunValuate(document, c.arguments);
    const std::string what = c.arguments.join(' ').toStdString();
    EXPECT_EQ(run.exit_code, c.status) << what;
    EXPECT_TRUE(run.out.contains(c.out)) << what << ": " << run.out.toStdString();
    EXPECT_FALSE(run.out.contains("INVENT_PRICE_ALL")) << what << ": the document was valued";
    // Help and version write only to standard output. A usage error follows the same rules as a
    // refused document and names the offending argument.
    if (c.status == 0) {
      EXPECT_TRUE(run.err.isEmpty()) << what;
    } else {
      EXPECT_TRUE(run.out.isEmpty()) << what;
      EXPECT_EQ(run.err.count('\n'), 1) << what;
      EXPECT_TRUE(run.err.contains(c.err)) << what;
    }
  }
}

}  // namespace

namespace {

// Wraps members into a one-letter document with purpose 1 and a fixed letter code; a caller can
// drop that purpose by replacing its text.
QByteArray OneLetter(const QByteArray& members) {
  return R"({"object": {"MOUNT_KOEFF": 1}, "letters": [{"OBJ_SUB_CODE": "А", "PURPOSE_CODE": 1, )" +
         members + "}]}";
}

// A house whose one element gives it a positive coefficient, so that its
// prices are computed from its volume and price.
QByteArray HouseWith(const QByteArray& members) {
  return OneLetter(members + R"(, "AREA_FLOOR_1": 90,
      "elements": [{"group": 1, "CONSTR_CODE": 5, "PERCENTAGE_OLD": 100, "KOEFF": 1, "WEAR_PERCENTAGE": 10}])");
}

// Puts depth nested empty arrays into an otherwise valid document; the cases place the parser's
// nesting limit between 200 and 300.
QByteArray Nested(int depth) {
  return R"({"object": {"MOUNT_KOEFF": 1}, "x": )" + QByteArray(depth, '[') + QByteArray(depth, ']') + "}";
}

QByteArray PriceTableWith(const QByteArray& first_values) {
  return R"({"object": {"MOUNT_KOEFF": 1}, "tables": [{"T_TYPE": 5, "price": [
      [0, 3, 2.75, 2.5, 2.25, 2, 1.75, 1.5, 1.25, 1, 0.75, 0.5, 0.25, 0],
      [2.5, )" + first_values + R"(, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1]],
      "points": [{"PS": 2.9, "H_F": 2.5}]}]})";
}

// Hostile and malformed documents: each is refused with status 2, one line
// on standard error that names where the problem is, and nothing on standard
// output; the few that are valid JSON with sound values are valued.
TEST(Valuate, HostileInputsAreRefusedWithStatusTwoAndAOneLineMessage) {
  // In the cases, 1e-400 underflows to 0 and is accepted, while 1e400 is refused by its literal. A
  // surrogate pair counts as one character, but a lone half is refused. The structure case removes
  // the helper's PURPOSE_CODE 1, so the letter carries only purpose 7 and no duplicated member.
  // The element case overflows its new weight, 1e307 x 100, and the table case feeds values whose
  // difference exceeds the largest double.
  const struct {
    const char* what;
    QByteArray input;
    int status;
    const char* named;  // in the message (status 2)
  } cases[] = {
      // Numbers outside the grammar, and one the grammar has.
      {"fraction without integer part", R"({"object": {"MOUNT_KOEFF": .5}})", 2, "JSON"},
      {"point without fraction", R"({"object": {"MOUNT_KOEFF": 1.}})", 2, "JSON"},
      {"leading zero", R"({"object": {"MOUNT_KOEFF": 01}})", 2, "JSON"},
      {"plus sign", R"({"object": {"MOUNT_KOEFF": +1}})", 2, "JSON"},
      {"exponent without digits", R"({"object": {"MOUNT_KOEFF": 1e}})", 2, "JSON"},
      {"hexadecimal", R"({"object": {"MOUNT_KOEFF": 0x1}})", 2, "JSON"},
      {"NaN", R"({"object": {"MOUNT_KOEFF": NaN}})", 2, "JSON"},
      {"beyond the largest double", R"({"object": {"MOUNT_KOEFF": 1e400}})", 2, "1e400"},
      {"below the smallest double is 0", R"({"object": {"MOUNT_KOEFF": 1, "X": 1e-400}})", 0, ""},
      // Structure and text.
      {"member named twice", R"({"object": {"MOUNT_KOEFF": 1, "MOUNT_KOEFF": 50}})", 2, "MOUNT_KOEFF"},
      {"trailing comma", R"({"object": {"MOUNT_KOEFF": 1,}})", 2, "JSON"},
      {"single quotes", R"({'object': {"MOUNT_KOEFF": 1}})", 2, "JSON"},
      {"text after the document", R"({"object": {"MOUNT_KOEFF": 1}} {})", 2, "JSON"},
      {"byte order mark", "\xef\xbb\xbf" R"({"object": {"MOUNT_KOEFF": 1}})", 2, "JSON"},
      {"unescaped tab in a text", "{\"object\": {\"MOUNT_KOEFF\": 1}, \"n\": \"a\tb\"}", 2, "JSON"},
      {"bytes that are not UTF-8", "{\"object\": {\"MOUNT_KOEFF\": 1}, \"n\": \"\xc0\xaf\"}", 2, "UTF-8"},
      {"lone surrogate escape", R"({"object": {"MOUNT_KOEFF": 1}, "n": "\udc00"})", 2, "JSON"},
      {"surrogate pair is one character", R"({"object": {"MOUNT_KOEFF": 1}, "n": "\ud83c\udfe0"})", 0, ""},
      {"nesting beyond the limit", Nested(300), 2, "JSON"},
      {"nesting within the limit", Nested(200), 0, ""},
      {"empty input", "", 2, "JSON"},
      // Letter codes with control and format characters.
      {"NUL in a letter", OneLetter(R"("OBJ_SUB_CODE": "А\u0000")"), 2, "OBJ_SUB_CODE"},
      {"tab in a letter", OneLetter(R"("OBJ_SUB_CODE": "А\t1")"), 2, "OBJ_SUB_CODE"},
      {"direction override in a letter", OneLetter(R"("OBJ_SUB_CODE": "\u202eА")"), 2, "OBJ_SUB_CODE"},
      {"zero-width joiner in a letter", OneLetter(R"("OBJ_SUB_CODE": "А\u200d")"), 2, "OBJ_SUB_CODE"},
      // Measured values are never negative.
      {"negative volume", HouseWith(R"("VOLUME": -540, "PERIMETER": 38)"), 2, "letters[0].VOLUME"},
      {"negative perimeter", HouseWith(R"("VOLUME": 540, "PERIMETER": -38)"), 2, "letters[0].PERIMETER"},
      {"negative garret", HouseWith(R"("VOLUME": 540, "AREA_GARRET": -1)"), 2, "letters[0].AREA_GARRET"},
      // Figures that have no finite value.
      {"volume of 1e308", HouseWith(R"("VOLUME": 1e308, "PERIMETER": 38, "PRICE": 1000)"), 2,
       "letters[0].REBUILD_PRICE"},
      {"price of 1e308", HouseWith(R"("VOLUME": 540, "PERIMETER": 38, "PRICE": 1e308)"), 2,
       "letters[0].CALC_PRICE"},
      {"perimeter of 1e200", HouseWith(R"("VOLUME": 540, "PERIMETER": 1e200, "PRICE": 1000)"), 2,
       "letters[0].K"},
      {"structure of 1e308 units",
       OneLetter(R"("PURPOSE_CODE": 7, "AREA_FLOOR_1": 12, "PRICE": 150, "FLOORS_FACT": 1e308)")
           .replace(R"("PURPOSE_CODE": 1, )", ""),
       2, "letters[0].REBUILD_PRICE"},
      {"element coefficient of 1e307",
       OneLetter(R"("VOLUME": 540, "AREA_FLOOR_1": 90, "elements": [{"group": 1, "CONSTR_CODE": 5,
           "PERCENTAGE_OLD": 100, "KOEFF": 1e307, "WEAR_PERCENTAGE": 10}])"),
       2, "letters[0].elements[0].PERCENTAGE_NEW"},
      {"analog table with huge values", PriceTableWith("1.7e308, -1.7e308"), 2,
       "tables[0].points[0].C_PRICE"},
      {"large but finite figures are valued", HouseWith(R"("VOLUME": 1e200, "PERIMETER": 38, "PRICE": 1000)"),
       0, ""},
  };
  // A success is checked only for a JSON object and nothing on standard error. A refusal must
  // leave standard output empty, so no partial document is written.
  for (const auto& c : cases) {
    const ProcessRun run = RunValuate(c.input);
    EXPECT_EQ(run.exit_code, c.status) << c.what << ": " << run.err.toStdString();
    if (c.status == 0) {
      EXPECT_TRUE(run.err.isEmpty()) << c.what << ": " << run.err.toStdString();
      EXPECT_TRUE(QJsonDocument::fromJson(run.out).isObject()) << c.what;
      continue;
    }
    EXPECT_TRUE(run.out.isEmpty()) << c.what;
    EXPECT_EQ(run.err.count('\n'), 1) << c.what << ": " << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(c.named)) << c.what << ": " << run.err.toStdString();
  }
}

// Valid number forms pass through: an uppercase E, a signed exponent, 1e-400 read as 0, and a
// 20-digit integer read as the nearest double; the leading -0 is written but not checked.
TEST(Valuate, NumbersAreReadAsTheGrammarWritesThem) {
  const QJsonObject document = Valued(R"({"object": {"MOUNT_KOEFF": 1},
      "numbers": [-0, 0.5, 1E2, 1e-400, 12345678901234567890, 2.5e-3]})");
  const QJsonArray numbers = document.value("numbers").toArray();
  EXPECT_EQ(numbers.at(1).toDouble(), 0.5);
  EXPECT_EQ(numbers.at(2).toDouble(), 100.0);
  EXPECT_EQ(numbers.at(3).toDouble(), 0.0);
  EXPECT_EQ(numbers.at(4).toDouble(), 12345678901234567890.0);
  EXPECT_EQ(numbers.at(5).toDouble(), 0.0025);
}

}  // namespace
