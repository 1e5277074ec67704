#pragma once
// What the connection module asks of the rest of the program while it opens
// and closes the database: the object, address and reference modules and the
// main window. The program wires the real modules; tests pass a fake.

namespace db {

class ConnectionClients {
public:
    virtual ~ConnectionClients() = default;

    // Interface mode of the main window: true while an object is edited.
    virtual bool isEditingObject() const = 0;

    // Opening: the object base (sign-in first, then the object list), the
    // address directories, then the reference module prepares its tables.
    virtual bool openObjectBase() = 0;
    virtual bool openAddressDirectories() = 0;
    virtual void prepareReferenceTables() = 0;

    // Closing: the edited object (releasing its lock), the list, the addresses.
    virtual void closeEditedObject() = 0;
    virtual void closeObjectList() = 0;
    virtual void closeAddressDirectories() = 0;

    // The edited object's pending changes.
    virtual bool confirmLeavePage() = 0;
    virtual bool saveObjectChanges() = 0;
    virtual void cancelObjectChanges() = 0;

    // Main window: Apply/Cancel buttons and the progress bar of the status bar.
    virtual void changesPendingChanged(bool pending) = 0;
    // How many datasets open while the database opens (the progress maximum).
    virtual int datasetsToOpen() const = 0;
    virtual void showProgress(int maximum) = 0;
    virtual void stepProgress(int step) = 0;
    virtual void hideProgress() = 0;
};

} // namespace db
