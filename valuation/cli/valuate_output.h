// Writes the figures of a valuation into the input document under their
// database names: per letter its geometry, depreciation period and
// coefficient, coefficients, prices and wear (and the choices that posting
// defaulted); per element its corrected, renormalised weight and wear share;
// the object's four totals; per table point the looked-up volume, sector and
// price and, for kinds 1 and 2, the fitted point and its price. An empty
// figure is written as null. Everything else in the document stays as it was.
#pragma once

#include <QJsonObject>

#include "valuate_calculation.h"
#include "valuate_input.h"

namespace valuate {

void WriteResults(QJsonObject& document, const ValuateInput& input, const ValuateResult& result);

}  // namespace valuate
