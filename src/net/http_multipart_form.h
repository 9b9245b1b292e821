#pragma once

#include <string>
#include <vector>

namespace corvane {

// The text fields of a multipart/form-data body, in the order they were added.
class HttpMultipartForm {
  public:
    struct Field {
        std::string name;
        std::string value;    // the bytes sent, already in the field's character set
        std::string charset;  // empty: no charset parameter is sent
    };

    // The value is UTF-8. A Windows-1251 charset gets the value in that code page when every
    // character has a place there; any other charset is sent as UTF-8 with the name given.
    // The name and the charset go into the part's header: a CR, LF or NUL in either would
    // end it early, so std::invalid_argument refuses them. The value is the part's body and
    // may hold anything.
    void AddFormField(const std::string& name, const std::string& value,
                      const std::string& charset);
    void Clear() { fields_.clear(); }
    const std::vector<Field>& Fields() const { return fields_; }

  private:
    std::vector<Field> fields_;
};

}  // namespace corvane
