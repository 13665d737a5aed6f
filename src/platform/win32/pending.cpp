// What this front end does not provide yet: the list box, the save-file dialog, repainting a form's
// canvas, filled rectangles and the keys the whole desktop hands to the program. They come with the
// statistics window and the modes' memory order; until then nothing of the program asks for them.
#include "platform/canvas.h"
#include "platform/global_key.h"
#include "platform/native.h"
#include "rtl/errors.h"

namespace platform::native {

void CreatePeer(TComboBox&) { throw rtl::Exception("list boxes are not made on this front end yet"); }
bool ExecuteSaveDialog(TSaveDialog&) { return false; }
void InvalidateForm(TForm&) {}
void FillCanvasRect(void*, int, int, int, int, TColor) {}
bool RegisterGlobalKey(TGlobalKey&) { return false; }
void UnregisterGlobalKey(TGlobalKey&) {}

} // namespace platform::native
