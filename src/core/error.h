#pragma once
// The game's one exception family.
//
// Every component of the game's own code reports a fault by throwing VykError::Error by value,
// built from three texts: what went wrong, the class that found it and the operation that found
// it. The entry point is the last catcher and logs getDescription(). SEHError (a processor fault
// turned into an exception) lives in core/seh_error.h with the fault translator.

#include <exception>
#include <string>

namespace VykError {

// A standard exception too, so that whatever reports a std::exception (a test framework that
// caught it in a test's body, a program's last catcher) tells its text instead of an unknown
// exception: what() is the description "<class>::<method>: <message>" (with the system's text for
// a WindowsError).
class Error : public std::exception {
public:
    Error(std::string message, std::string className, std::string methodName);
    ~Error() override = default;
    Error(const Error&) = default;
    Error& operator=(const Error&) = default;

    // "<class>::<method>: <message>"
    virtual std::string getDescription() const;
    const char* what() const noexcept override { return _what.c_str(); }

    const std::string& getMessage() const { return _message; }
    const std::string& getClassName() const { return _className; }
    const std::string& getMethodName() const { return _methodName; }

protected:
    // A derived error whose description says more sets it again once it is made.
    void describeAgain() { _what = getDescription(); }

private:
    std::string _message;
    std::string _className;
    std::string _methodName;
    std::string _what;
};

// A failed system call. Construct it right after the call: it reads errno then.
class WindowsError : public Error {
public:
    WindowsError(std::string message, std::string className, std::string methodName);

    // The base description, "\n\nSystem: " and the system's text for the error code.
    std::string getDescription() const override;

    unsigned int getErrorCode() const { return _errorCode; }
    const std::string& getSystemText() const { return _systemText; }

private:
    unsigned int _errorCode;
    std::string _systemText;
};

// Thrown by the motion models when a simulation step must be abandoned.
class ErrorMotionAbort : public Error {
public:
    using Error::Error;
};

} // namespace VykError
