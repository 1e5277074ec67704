#pragma once
// The change of the edited object's address through the address editor.
// Everything pending of the object is applied first, so that the address is
// written, sent and committed on its own without taking other edits along.

#include "addresses/data/AddressChoice.h"

#include <functional>
#include <optional>

namespace dataset { class Dataset; }
namespace db { class Tdata_znt_form; }
namespace valuation { class Tdata_obj_form; }
namespace addresses { class TData_Owners; }

namespace app {

// The address an object row holds (codes, names and the number).
addresses::AddressValues addressOf(const dataset::Dataset& object);

// Writes the address into the object row, posts it without marking the
// object changed, sends it and commits. Throws on failure (the row is left
// as the database has it).
void writeAddress(dataset::Dataset& object, db::Tdata_znt_form& znt, const addresses::AddressValues& address);

// The address editor: the input address and the object it is chosen for;
// the chosen address on OK.
using AddressEditor = std::function<std::optional<addresses::AddressValues>(const addresses::AddressValues&, double)>;

// The "..." of the address panel while an object is edited. False when
// nothing was changed (a refused post, the editor left with "Відміна", the
// same address chosen again).
bool changeEditedObjectAddress(valuation::Tdata_obj_form& objects, addresses::TData_Owners* owners,
                               const AddressEditor& editor);

} // namespace app
