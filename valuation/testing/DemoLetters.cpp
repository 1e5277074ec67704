/*
 * Builds the letter specifications the tests start from, setting only the fields each case needs
 * and leaving the rest as LetterSpec has them. analogLetter is the shared base that demoHouse
 * returns as is and demoShed adjusts, while unitPricedStructure and bareLetter start from an empty
 * spec.
 */
#include "valuation/testing/DemoLetters.h"

namespace valuation::testing {

LetterSpec analogLetter(const QString& letter, std::pair<int, int> analog, double price, Measures measures,
                        double copyWear)
{
    LetterSpec l;
    l.letter = letter;
    l.analogType = analog.first;
    l.analogCode = analog.second;
    l.price = price;
    l.volume = measures.volume;
    l.perimeter = measures.perimeter;
    l.areaFloor1 = measures.areaFloor1;
    l.devalCode = 0;
    l.elementsFrom = analog;
    l.copyWear = copyWear;
    return l;
}

LetterSpec demoHouse(const QString& letter)
{
    return analogLetter(letter, {1, 1}, 4150.0, {270.0, 38.0, 90.0}, 20);
}

LetterSpec demoShed(const QString& letter)
{
    LetterSpec l = analogLetter(letter, {3, 1}, 2380.0, {60.0, 20.0, 24.0}, 20);
    l.purpose = 3;
    l.bType = 2;
    return l;
}

LetterSpec unitPricedStructure(double units, const QString& letter)
{
    LetterSpec l;
    l.letter = letter;
    // Purpose 7 values the letter per unit, so price is the unit price and floorsFact the number
    // of units, with no analog set.
    l.purpose = 7;
    l.bType = 3;
    l.price = 1500.0;
    l.floorsFact = units;
    return l;
}

LetterSpec bareLetter(int purpose, int bType, const QString& letter)
{
    LetterSpec l;
    l.letter = letter;
    l.purpose = purpose;
    l.bType = bType;
    l.devalCode = 0;
    l.wear = 20.0;
    return l;
}

} // namespace valuation::testing
