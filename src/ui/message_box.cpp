/*
 * Turns a message request of the core into a QMessageBox, runs it modally over the owner and turns
 * the clicked button back into an answer. Three helpers map the icon, the button set and the
 * default answer to Qt's values; ShowMessageBox fills the box with them and blocks in exec until
 * it closes. Each helper lets its last case leave the switch for the return below, so a value
 * outside the enum still maps to something valid.
 */
#include "ui/message_box.h"

#include <QMessageBox>

#include "ui/qt_text.h"

namespace corvane {
namespace {

QMessageBox::Icon BoxIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons BoxButtons(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MessageButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case MessageButtons::Ok:
            break;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton BoxButton(MessageAnswer answer) {
    switch (answer) {
        case MessageAnswer::Yes:
            return QMessageBox::Yes;
        case MessageAnswer::No:
            return QMessageBox::No;
        case MessageAnswer::Cancel:
            return QMessageBox::Cancel;
        case MessageAnswer::Ok:
            break;
    }
    return QMessageBox::Ok;
}

}  // namespace

MessageAnswer ShowMessageBox(QWidget* owner, const MessageRequest& request,
                             const QString& defaultCaption) {
    QMessageBox box(owner);
    box.setTextFormat(Qt::PlainText);
    box.setIcon(BoxIcon(request.icon));
    box.setWindowTitle(request.caption.empty() ? defaultCaption : ToQString(request.caption));
    box.setText(BoxText(request.text));
    // The buttons go in before the default one: Qt looks the default up among the buttons the box
    // already has and ignores one that is not there.
    box.setStandardButtons(BoxButtons(request.buttons));
    box.setDefaultButton(BoxButton(request.defaultAnswer));
    box.exec();
    // One button means one outcome, however the box was closed. Without this, an OK click would
    // reach the default case below and come back as Cancel.
    if (request.buttons == MessageButtons::Ok) {
        return MessageAnswer::Ok;
    }
    switch (box.standardButton(box.clickedButton())) {
        case QMessageBox::Yes:
            return MessageAnswer::Yes;
        case QMessageBox::No:
            return MessageAnswer::No;
        case QMessageBox::Cancel:
            return MessageAnswer::Cancel;
        default:
            break;
    }
    // Closed without a button (only boxes that can be escaped are): as their escape button.
    return request.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel;
}

}  // namespace corvane
