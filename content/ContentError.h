// The one error of content reading: a content file that cannot be used.
#pragma once
#include <stdexcept>

// A content file that cannot be used; the message names the file and the field.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
