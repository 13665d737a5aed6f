/*
 * Passes each dialog object to the front end, which works on its fields and reports the outcome,
 * and shows message boxes captioned with the application title, formatting error text first.
 */
#include "platform/dialogs.h"

#include "platform/application.h"
#include "platform/native.h"
#include "rtl/errors.h"

namespace platform {

bool TOpenDialog::Execute() { return native::ExecuteOpenDialog(*this); }
bool TSaveDialog::Execute() { return native::ExecuteSaveDialog(*this); }

bool TFontDialog::Execute() { return native::ExecuteFontDialog(*this); }

void ShowMessage(std::string_view text) { native::MessageBox(Application.Title(), text, TBoxIcon::None); }

void ShowErrorBox(std::string_view message) {
    native::MessageBox(Application.Title(), rtl::ErrorBoxText(message), TBoxIcon::Stop);
}

} // namespace platform
