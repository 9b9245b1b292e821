#include "ui/window_fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace corvane {
namespace {

constexpr int kWindowFontPoints = 8;
constexpr int kDesignPixelsPerInch = 96;

bool FamilyInstalled(const QString& family) {
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

}  // namespace

QFont WindowFont() {
    QFont font(QStringLiteral("Tahoma"), kWindowFontPoints);
    // Where Tahoma is missing, the system's sans-serif stands in rather than whatever
    // face happens to come first.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont ReferenceFont(int pixelsPerInch) {
    const QString microsoft = QStringLiteral("Microsoft Sans Serif");
    QString family = QString::fromLatin1(ReferenceFontFace(FamilyInstalled(microsoft)));
    if (!FamilyInstalled(family)) {
        family = QStringLiteral("sans-serif");
    }
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    // A negative height asks for the height of the letters, which is what a pixel size is.
    font.setPixelSize(-ReferenceFontHeight(pixelsPerInch));
    return font;
}

FontMeasures MeasureFont(const QFont& font) {
    const QFontMetrics metrics(font);
    const QString letters = QString::fromLatin1(kReferenceLetters);
    return MeasuresFromFont(metrics.horizontalAdvance(letters), metrics.height());
}

const FontMeasures& ReferenceFontMeasures() {
    static const FontMeasures measures = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const int pixelsPerInch = screen != nullptr
                                      ? static_cast<int>(std::lround(screen->logicalDotsPerInchY()))
                                      : kDesignPixelsPerInch;
        return MeasureFont(ReferenceFont(pixelsPerInch));
    }();
    return measures;
}

}  // namespace corvane
