/*
 * Builds the stored fields of a form, converting values to Windows-1251 where asked; both header
 * strings are checked first, so a refused field leaves the form unchanged.
 */
#include "net/http_multipart_form.h"

#include <stdexcept>
#include <string_view>

#include "text/encoding.h"
#include "text/string_utils.h"

namespace corvane {

namespace {

void RequireHeaderPart(const std::string& text) {
    // The explicit length of 3 keeps the NUL in the searched set; built from the bare literal, the
    // view would end before it.
    if (text.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
        throw std::invalid_argument("A form field's header must not contain a line break: \"" +
                                    text + "\"");
    }
}

}  // namespace

void HttpMultipartForm::AddFormField(const std::string& name, const std::string& value,
                                     const std::string& charset) {
    RequireHeaderPart(name);
    RequireHeaderPart(charset);
    std::string bytes = value;
    if (EqualsIgnoreCase(charset, "windows-1251") || EqualsIgnoreCase(charset, "cp1251")) {
        if (auto encoded = Utf8ToCp1251(value)) {
            bytes = std::move(*encoded);
        }
    }
    fields_.push_back({name, std::move(bytes), charset});
}

}  // namespace corvane
