#pragma once

#include <string>

namespace ventrex {

// Message boxes with one OK button and the application title as caption.
class Messages {
public:
    virtual ~Messages() = default;
    virtual void showMessage(const std::string& text) = 0;
};

} // namespace ventrex
