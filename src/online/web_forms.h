#pragma once
// The web forms of the on-line service: account creation, event creation and account
// retrieval. Each fetches its form page over HTTPS, walks its elements, fills the inputs and
// selections it recognises by NAME with the values the screen set, posts the filled form back to
// the same address and hands every "param" pair of the answer to the caller's callback (or
// ("Error Reason", message) once when the submission fails).
//
// Values are form-encoded in full (every byte but letters, digits and "-._~" as %XX), so a value
// can never add or change a field. The event form's owner credentials go as HTTP authentication,
// never into the address or the log.

#include "online/web_request.h"

#include <map>
#include <string>
#include <vector>

namespace VykOnline {

using FormReplyCallback = void (*)(const char* name, const char* value, void* context);

// application/x-www-form-urlencoded form of a value.
std::string FormEncode(const std::string& value);
// Appends "name=value" (value encoded) to a form body, with "&" between fields.
void AppendFormField(std::string& body, const std::string& name, const std::string& value);

class AccountCreationForm : public WebRequest {
public:
    static const std::vector<std::string>& fieldNames();

    AccountCreationForm(std::string agent, std::string formAddress);
    // Sets a field's value by its name (one of fieldNames()); false for another name.
    bool setField(const std::string& name, const std::string& value);
    std::string field(const std::string& name) const;
    bool submit(FormReplyCallback callback, void* context);
    const std::string& postBody() const { return _body; }
    // The body the page walk builds from a page's text (what submit posts for that page).
    const std::string& bodyForPage(const std::string& page);

private:
    ElementCallback pageWalk();

    std::string _agent;
    std::string _address;
    std::map<std::string, std::string> _fields;
    std::string _body;
};

class EventCreationForm : public WebRequest {
public:
    static const std::vector<std::string>& inputNames();
    static const std::vector<std::string>& selectionNames();

    // userName and password, when both are given, authenticate the owner over HTTPS.
    EventCreationForm(std::string agent, std::string formAddress, const char* userName = nullptr,
                      const char* password = nullptr);
    bool setField(const std::string& name, const std::string& value);
    std::string field(const std::string& name) const;
    bool submit(FormReplyCallback callback, void* context);
    const std::string& postBody() const { return _body; }
    const std::string& bodyForPage(const std::string& page);

private:
    ElementCallback pageWalk();

    std::string _agent;
    std::string _address;
    std::map<std::string, std::string> _fields;
    std::string _body;
};

class AccountRetrieveForm : public WebRequest {
public:
    AccountRetrieveForm(std::string agent, std::string formAddress);
    bool run(FormReplyCallback callback, void* context);
    const std::string& postBody() const { return _body; }
    const std::string& bodyForPage(const std::string& page);

    std::string customerId;
    std::string password;
    std::string challengePhrase;

private:
    ElementCallback pageWalk();

    std::string _agent;
    std::string _address;
    std::string _body;
};

} // namespace VykOnline
