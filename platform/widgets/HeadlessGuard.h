#pragma once
// A modal window in a run without a screen would wait for ever for a click
// nobody can make. Such a run (QT_QPA_PLATFORM=offscreen: the tests) fails at
// once instead, naming the window it was about to show.

#include <QString>

#include <stdexcept>

namespace widgets {

class HeadlessModalError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Throws HeadlessModalError when the application runs without a screen.
void refuseModalWhenHeadless(const char* what, const QString& description);

} // namespace widgets
