#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

class TLocalizer;
enum class TUpdaterLanguage : std::uint8_t;

// The download page's line while a file arrives: the counts as sizes and the share the
// transfer worked out (it may pass 100 when a server under-announced), written with one
// decimal in the user's notation.
class DownloadProgressLine {
  public:
    DownloadProgressLine(const TLocalizer& texts, TUpdaterLanguage lang,
                         std::string decimalSeparator, bool torrent);

    std::string Update(std::int64_t received, std::int64_t total, double percent) const;

  private:
    const TLocalizer& texts_;
    TUpdaterLanguage lang_;
    std::string decimalSeparator_;
    bool torrent_;
};

// A percentage with one decimal, rounded half away from zero.
std::string OneDecimal(double value, std::string_view decimalSeparator);

}  // namespace corvane
