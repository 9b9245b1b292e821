#pragma once

#include <QString>

#include "flows/dialog_types.h"

class QWidget;

namespace corvane {

// A modal box of the core: its text as plain text (never rich text, whatever it holds), its
// icon, buttons and default button, under the caption given or, when that is empty, the
// program's title. Its answer; a box with only an OK button answers Ok.
MessageAnswer ShowMessageBox(QWidget* owner, const MessageRequest& request,
                             const QString& defaultCaption);

}  // namespace corvane
