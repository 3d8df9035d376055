#include "core/error.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace VykError {

Error::Error(std::string message, std::string className, std::string methodName)
    : _message(std::move(message)), _className(std::move(className)), _methodName(std::move(methodName)) {
    _what = Error::getDescription();
}

std::string Error::getDescription() const {
    return _className + "::" + _methodName + ": " + _message;
}

WindowsError::WindowsError(std::string message, std::string className, std::string methodName)
    : Error(std::move(message), std::move(className), std::move(methodName)),
      _errorCode(static_cast<unsigned int>(errno)) {
    // strerror_r (GNU form) always answers a text; an unknown code gets "Unknown error N",
    // which we drop so that an undescribed code leaves the system text empty.
    if (_errorCode == 0) {
        describeAgain();
        return;
    }
    char buffer[256];
    const char* text = strerror_r(static_cast<int>(_errorCode), buffer, sizeof buffer);
    if (text != nullptr && std::strncmp(text, "Unknown error", 13) != 0)
        _systemText = text;
    describeAgain();
}

std::string WindowsError::getDescription() const {
    return Error::getDescription() + "\n\nSystem: " + _systemText;
}

} // namespace VykError
