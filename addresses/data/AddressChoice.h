#pragma once
// An object's address as the address editor hands it over (codes and names
// of region, district, settlement and street, and the house number), and the
// checks the editor makes before it accepts a choice.

#include <QString>

namespace fb { class Transaction; }

namespace addresses {

class Tdata_module_address_obj_form;

struct AddressValues {
    int regionCode = 0;
    QString regionName;
    int districtCode = 0;
    QString districtName;
    int cityCode = 0;
    QString cityName;
    int streetCode = 0;
    QString streetName;
    QString number;

    // Same place: the four codes and the number (names are only shown).
    bool samePlaceAs(const AddressValues& other) const;
};

// The current rows of the four directories and the typed number.
AddressValues currentAddress(const Tdata_module_address_obj_form& module, const QString& number);

enum class AddressCheck { Accepted, Incomplete, Duplicate };

// District, settlement and street chosen and a number typed.
bool addressIsComplete(const AddressValues& address);

// Whether an object other than objectId stands at the same address.
bool addressTakenByAnotherObject(fb::Transaction& transaction, double objectId, const AddressValues& address);

// The editor's "Прийняти": complete, and unique unless the setting
// "DublicateAddress" (1) lets two objects share an address.
AddressCheck checkChosenAddress(fb::Transaction& transaction, double objectId, const AddressValues& address,
                                int dublicateAddress);

inline const QString kAddressIncomplete = QStringLiteral("Адреса не повна.");
inline const QString kAddressTaken = QStringLiteral("Об'єкт з такою адресою існує в базі.");

} // namespace addresses
