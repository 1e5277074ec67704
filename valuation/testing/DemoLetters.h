#pragma once
// Letters of the demo reference base's description, as the tests write them.
// A test changes what it needs on the copy it gets.

#include "valuation/testing/ObjectFixture.h"

namespace valuation::testing {

struct Measures {
    double volume = 0;     // m3
    double perimeter = 0;  // m
    double areaFloor1 = 0; // m2
};

// A letter valued by the analog (type, code) of the demo reference base at
// its base price, with that analog's elements copied at `copyWear`, in the
// current depreciation period.
LetterSpec analogLetter(const QString& letter, std::pair<int, int> analog, double price, Measures measures,
                        double copyWear);

// The house 10 x 9 (V 270 m3, P 38 m, S 90 m2), valued by analog 1-1 at
// 4150, with that analog's elements copied at wear 20.
LetterSpec demoHouse(const QString& letter = QStringLiteral("А"));

// The shed 6 x 4 (V 60 m3, P 20 m, S 24 m2), valued by analog 3-1 at 2380,
// with that analog's elements copied at wear 20.
LetterSpec demoShed(const QString& letter = QStringLiteral("Б"));

// A structure priced by the unit (purpose 7) at 1500 a unit.
LetterSpec unitPricedStructure(double units, const QString& letter = QStringLiteral("В"));

// A letter as the appraiser starts it: a purpose and a kind, the current
// depreciation period, wear 20, no analog and no elements; its measurements
// are typed later.
LetterSpec bareLetter(int purpose, int bType = 1, const QString& letter = QStringLiteral("А"));

} // namespace valuation::testing
