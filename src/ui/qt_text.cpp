#include "ui/qt_text.h"

#include <QFile>

namespace corvane {

std::filesystem::path PathFromQString(const QString& path) {
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    // The bytes the file system uses for the name, which QFile knows from the locale.
    return {QFile::encodeName(path).toStdString()};
#endif
}

QString PathToQString(const std::filesystem::path& path) {
#ifdef _WIN32
    return QString::fromStdWString(path.wstring());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

QString BoxText(const std::string& text) {
    QString converted = ToQString(text);
    converted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return converted;
}

QString WithoutShortcuts(const std::string& text) {
    QString converted = ToQString(text);
    converted.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return converted;
}

}  // namespace corvane
