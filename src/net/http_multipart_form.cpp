#include "net/http_multipart_form.h"

#include "text/encoding.h"
#include "text/string_utils.h"

namespace corvane {

void HttpMultipartForm::AddFormField(const std::string& name, const std::string& value,
                                     const std::string& charset) {
    std::string bytes = value;
    if (EqualsIgnoreCase(charset, "windows-1251") || EqualsIgnoreCase(charset, "cp1251")) {
        if (auto encoded = Utf8ToCp1251(value)) {
            bytes = std::move(*encoded);
        }
    }
    fields_.push_back({name, std::move(bytes), charset});
}

}  // namespace corvane
