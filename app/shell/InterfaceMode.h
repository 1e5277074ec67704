#pragma once
// The four interface modes of the main window. -1 is the error value that
// the mode switch rejects.

namespace app {

enum class InterfaceMode { Invalid = -1, Clear = 0, Obj_View = 1, Obj_Edit = 2, Ndi = 3 };

} // namespace app
