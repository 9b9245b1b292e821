/*
 * Builds the text for a download's progress: Update formats both byte counts and sends the
 * percentage through OneDecimal, passing the same decimal separator to each.
 */
#include "flows/update/download_progress.h"

#include <cmath>
#include <utility>

#include "model/run_mode.h"
#include "text/byte_size.h"
#include "text/localizer.h"
#include "text/text_format.h"

namespace corvane {

// Only a reference to texts is kept, so the localizer must outlive this object.
DownloadProgressLine::DownloadProgressLine(const TLocalizer& texts, TUpdaterLanguage lang,
                                           std::string decimalSeparator, bool torrent)
    : texts_(texts),
      lang_(lang),
      decimalSeparator_(std::move(decimalSeparator)),
      torrent_(torrent) {}

std::string DownloadProgressLine::Update(std::int64_t received, std::int64_t total,
                                         double percent) const {
    // A torrent's line is a fixed text; the counts and percentage are ignored.
    if (torrent_) {
        return texts_.DlTorrFileStatus;
    }
    return FormatText(texts_.DlFileStatus, {FormatByteSize(received, lang_, decimalSeparator_),
                                            FormatByteSize(total, lang_, decimalSeparator_),
                                            OneDecimal(percent, decimalSeparator_)});
}

std::string OneDecimal(double value, std::string_view decimalSeparator) {
    // Rounding to whole tenths before splitting lets a carry reach the integer part: 9.96 gives
    // 100 tenths, written "10.0" with a point.
    const auto tenths = static_cast<std::int64_t>(std::llround(std::fabs(value) * 10.0));
    // The sign was dropped by fabs; -0.04 rounds to 0 tenths and so gets no minus.
    std::string text = value < 0 && tenths != 0 ? "-" : "";
    text += std::to_string(tenths / 10);
    text += decimalSeparator;
    text += static_cast<char>('0' + tenths % 10);
    return text;
}

}  // namespace corvane
