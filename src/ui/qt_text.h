#pragma once

#include <QString>
#include <filesystem>
#include <string>

namespace corvane {

// The core speaks UTF-8 std::string; the widgets speak QString.
inline QString ToQString(const std::string& text) {
    return QString::fromStdString(text);
}

inline std::string FromQString(const QString& text) {
    return text.toStdString();
}

// A path the user chose in a Qt dialog, as the file system names it, and back.
std::filesystem::path PathFromQString(const QString& path);
QString PathToQString(const std::filesystem::path& path);

// A box text as the core writes it ("\r\n" between lines) for a widget that breaks at "\n".
QString BoxText(const std::string& text);

// Text shown on a button or check box as it is, without "&" marking a shortcut letter.
QString WithoutShortcuts(const std::string& text);

}  // namespace corvane
