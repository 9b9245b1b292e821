#pragma once

#include <QTranslator>
#include <memory>

class QCoreApplication;
class QLocale;

namespace corvane {

// The captions Qt draws itself (the message boxes' Yes, No, Cancel) in the language of
// `locale` (the program passes the system's, as the system's own boxes speak it; the
// dialog's texts are the program's own). The translator serves as long as the returned
// object lives; null when that language has no translation installed.
std::unique_ptr<QTranslator> InstallQtTranslations(QCoreApplication& app, const QLocale& locale);

}  // namespace corvane
