#include <langinfo.h>

#include <clocale>

#include "platform/locale_info.h"
#include "text/encoding.h"

namespace corvane {
namespace {

class LocaleHandle {
  public:
    explicit LocaleHandle(locale_t locale) : locale_(locale) {}
    LocaleHandle(const LocaleHandle&) = delete;
    LocaleHandle& operator=(const LocaleHandle&) = delete;
    ~LocaleHandle() {
        if (locale_ != locale_t{}) {
            freelocale(locale_);
        }
    }
    locale_t get() const { return locale_; }

  private:
    locale_t locale_;
};

}  // namespace

std::string LocaleDecimalSeparator() {
    // A locale object of our own instead of setlocale: the process-wide locale stays "C"
    // for everything else, and another thread reading it is not disturbed. The empty name
    // takes LC_ALL, LC_NUMERIC and LANG from the environment, in that order.
    const LocaleHandle locale(newlocale(LC_NUMERIC_MASK, "", locale_t{}));
    if (locale.get() == locale_t{}) {
        return ".";
    }
    const char* radix = nl_langinfo_l(RADIXCHAR, locale.get());
    // A locale in a legacy charset could hand us bytes that are not UTF-8.
    if (radix == nullptr || *radix == '\0' || !IsValidUtf8(radix)) {
        return ".";
    }
    return radix;
}

}  // namespace corvane
