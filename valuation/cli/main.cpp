// valuate: values the letters of one object from a JSON document.
//
//   valuate < object.json > valued.json
//
// Reads the document from standard input and writes it back to standard
// output with the computed figures added (see valuate_input.h and
// valuate_output.h). Input that is not a valid document gets one line on
// standard error and exit status 2; nothing is written to standard output
// unless the whole valuation succeeded.
#include <cstdio>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "valuate_calculation.h"
#include "valuate_input.h"
#include "valuate_output.h"
#include "strict_json.h"

namespace {

constexpr int kBadInput = 2;
constexpr int kInternalError = 1;

QJsonObject ParseDocument(const std::string& text) {
  QJsonValue document;
  try {
    document = valuate::ParseStrictJson(text);
  } catch (const valuate::JsonSyntaxError& error) {
    throw valuate::InputError(error.what());
  }
  if (!document.isObject()) throw valuate::InputError("документ має бути об'єктом JSON");
  return document.toObject();
}

std::string ReadAll(std::istream& in) {
  std::ostringstream text;
  text << in.rdbuf();
  return std::move(text).str();
}

void Report(const std::string& message) { std::cerr << "valuate: " << message << std::endl; }

constexpr char kHelp[] =
    "Використання: valuate < ОБ'ЄКТ.json > ОЦІНЕНИЙ.json\n"
    "Оцінює літери одного об'єкта оцінки за правилами робочого місця оцінювача.\n"
    "\n"
    "Читає документ JSON зі стандартного входу і виводить його на стандартний вихід\n"
    "з обчисленими показниками: для кожної літери площі, P/S, поверховість, висоти,\n"
    "коефіцієнти, вартість 1 м3 з поправками, відновну вартість, знос та\n"
    "інвентаризаційну вартість; для кожного конструктивного елемента виправлені\n"
    "питомі ваги і знос; підсумки об'єкта.\n"
    "\n"
    "Параметри:\n"
    "      --help       показати цю довідку і вийти\n"
    "      --version    показати версію і вийти\n"
    "\n"
    "Стан виходу: 0 — оцінено; 1 — внутрішня помилка; 2 — хибні вхідні дані або\n"
    "параметри (один рядок пояснення на стандартний потік помилок, стандартний\n"
    "вихід порожній).\n";

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--help") {
      std::cout << kHelp;
      return 0;
    }
    if (argument == "--version") {
      std::cout << "valuate 2.0.2.0\n";
      return 0;
    }
    Report("невідомий параметр " + argument + " (див. valuate --help)");
    return kBadInput;
  }
  QByteArray output;
  try {
    const std::string text = ReadAll(std::cin);
    QJsonObject document = ParseDocument(text);
    const valuate::ValuateInput input = valuate::ReadValuateInput(document);
    const valuate::ValuateResult result = valuate::Valuate(input);
    valuate::WriteResults(document, input, result);
    output = QJsonDocument(document).toJson(QJsonDocument::Indented);
  } catch (const valuate::InputError& error) {
    Report(error.what());
    return kBadInput;
  } catch (const std::exception& error) {
    Report(std::string("внутрішня помилка: ") + error.what());
    return kInternalError;
  }
  std::cout.write(output.constData(), output.size());
  std::cout.flush();
  return std::cout ? 0 : kInternalError;
}
