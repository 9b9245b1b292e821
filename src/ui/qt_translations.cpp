/*
 * Loads Qt's own "qtbase" translation for a locale and installs it in the application.
 */
#include "ui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace corvane {

std::unique_ptr<QTranslator> InstallQtTranslations(QCoreApplication& app, const QLocale& locale) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return nullptr;
    }
    // The application only borrows the translator, and QTranslator's destructor takes it out
    // again.
    app.installTranslator(translator.get());
    return translator;
}

}  // namespace corvane
