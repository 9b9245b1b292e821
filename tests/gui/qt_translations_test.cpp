// Qt's own captions follow the language they are installed for, and only while its
// translator lives.
#include "ui/qt_translations.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

namespace corvane {
namespace {

// Builds a new box for each call, so the caption is looked up with the translators installed at
// that moment and no earlier text is reused.
QString YesCaption() {
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    return box.button(QMessageBox::Yes)->text();
}

TEST(QtTranslations, MessageBoxButtonsSpeakTheInstalledLanguage) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    {
        // The result must be held in a named variable: the translation lasts only as long as it
        // does. Each block ends one language before the next check starts.
        const auto english =
            InstallQtTranslations(*app, QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(YesCaption(), QStringLiteral("&Yes"));
    }
    {
        const auto russian =
            InstallQtTranslations(*app, QLocale(QLocale::Russian, QLocale::Russia));
        ASSERT_NE(russian, nullptr) << "qtbase_ru.qm is installed with Qt's translations";
        EXPECT_EQ(YesCaption(), QString::fromUtf8("&Да"));
    }
    EXPECT_EQ(YesCaption(), QStringLiteral("&Yes")) << "gone with its translator";
}

}  // namespace
}  // namespace corvane
