/*
 * Turns a fetched form page into a filled request body and posts it. submitForm takes all three
 * forms through the same steps, while each form's pageWalk supplies the callback that sees the
 * page's elements in document order and appends to _body. That walk runs inside Get, so the body
 * is complete before Post sends it, and its fields follow the page's order. bodyForPage runs the
 * same walk over text in hand, without any exchange.
 */
#include "online/web_forms.h"

#include <algorithm>
#include <memory>
#include <cctype>

namespace VykOnline {

namespace {

constexpr const char* kErrorReason = "Error Reason";

std::string upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The answer's "param" pairs go to the callback.
ElementCallback answerWalk(FormReplyCallback callback, void* context) {
    return [callback, context](VykFile::Xml& document, int) {
        if (!equalsIgnoringCase(document.tagName(), "param") || !callback)
            return;
        const std::string name = document.getAttribute("NAME", "");
        const std::string value = document.getAttribute("VALUE", "");
        // Both pointers belong to strings local to this call, so the receiver must copy what it
        // wants to keep.
        callback(name.c_str(), value.c_str(), context);
    };
}

// The shared submission: open, fetch the page with its walk, post the body, close.
bool submitForm(WebRequest& request, const std::string& agent, const std::string& address, std::string& body,
                const ElementCallback& pageWalk, FormReplyCallback callback, void* context, const char* notAvailable,
                const char* malformed, const char* postFailed) {
    const char* failure = nullptr;
    // No address: the service's root reply named no page for the form, or one refused there
    // (not https, or on another host). The page is not available, which is what the player is
    // told, rather than a malformed page that was never fetched.
    if (address.empty() || !request.Open(agent)) {
        failure = notAvailable;
    } else {
        // The walk appends, so fields left by an earlier submission or by bodyForPage would
        // otherwise be posted again ahead of the new ones.
        body.clear();
        // False for a failed exchange, an HTTP status of 400 or more, an empty reply or one
        // without a root element; all of them report the malformed message.
        if (!request.Get(address, pageWalk)) {
            failure = malformed;
        } else if (!request.Post(address, body, answerWalk(callback, context))) {
            // The answer is walked only once it has parsed, so no pair has reached the callback
            // when this error is reported.
            failure = postFailed;
        }
        // Runs after a failed step too, because WebRequest::Open refuses a request that is still
        // open and the form could not be submitted again.
        request.Close();
    }
    if (!failure)
        return true;
    if (callback)
        callback(kErrorReason, failure, context);
    return false;
}

} // namespace

// Encodes byte by byte: "a b&" becomes "a%20b%26", since a space is byte 0x20 and "&" is 0x26. A
// space is written as %20, not as "+".
std::string FormEncode(const std::string& value) {
    static const char* kHex = "0123456789ABCDEF";
    std::string encoded;
    // With a signed char, a byte above 127 would be negative, and c >> 4 would index before the
    // start of kHex.
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 15];
        }
    }
    return encoded;
}

// The body so far decides on the separator: ("A", "1") and then ("B", "x y") turn an empty body
// into "A=1&B=x%20y".
void AppendFormField(std::string& body, const std::string& name, const std::string& value) {
    if (!body.empty())
        body += '&';
    body += FormEncode(name) + "=" + FormEncode(value);
}

// ---- account creation --------------------------------------------------------------------

const std::vector<std::string>& AccountCreationForm::fieldNames() {
    static const std::vector<std::string> names = {
        "CUST_ID", "CUST_PASSWD", "PASSWD_VERIFY", "CUST_EMAIL", "EMAIL_VERIFY", "CUST_SALUTATION", "CUST_FIRST",
        "CUST_LAST", "CUST_ADDRESS1", "CUST_ADDRESS2", "CUST_CITY", "CUST_STATE", "CUST_ZIP", "CUST_COUNTRY",
        "CUST_PHONE", "CHALLENGE_QUESTION_ID", "CHALLENGE_PHRASE"};
    return names;
}

AccountCreationForm::AccountCreationForm(std::string agent, std::string formAddress)
    : _agent(std::move(agent)), _address(std::move(formAddress)) {}

// The name must match exactly, so "cust_id" is refused although field() ignores case. Setting a
// name again replaces its value.
bool AccountCreationForm::setField(const std::string& name, const std::string& value) {
    const auto& names = fieldNames();
    if (std::find(names.begin(), names.end(), name) == names.end())
        return false;
    _fields[name] = value;
    return true;
}

// Scans the map because the map's own lookup is case-sensitive. A name that was never set gives
// the same empty text as one set to empty.
std::string AccountCreationForm::field(const std::string& name) const {
    for (const auto& [key, value] : _fields)
        if (equalsIgnoringCase(key, name))
            return value;
    return {};
}

// The returned callback holds this, so it must not outlive the form. Each call handles one
// element; the challenge question spans several, its select starting a scan that later calls
// continue over the options.
ElementCallback AccountCreationForm::pageWalk() {
    struct Scan {
        bool challenge = false;
        int counter = 0;
    };
    // Copies of a std::function must continue the same scan, hence the shared state. Each pageWalk
    // call starts with a fresh one.
    auto scan = std::make_shared<Scan>();
    return [this, scan](VykFile::Xml& document, int) {
        bool& challengeScan = scan->challenge;
        int& counter = scan->counter;
        const std::string tag = document.tagName();
        std::string name = document.getAttribute("NAME", "");
        std::string value;
        if (challengeScan) {
            if (!equalsIgnoringCase(tag, "option")) {
                challengeScan = false;
                counter = 0;
                name = "CHALLENGE_QUESTION_ID";
                value.assign(1, '0');  // not = "0": g++ 12 reports a false -Wrestrict overlap there
            } else {
                // Options without text count too, so the number is the place in the list: a match
                // on the second option posts "2".
                ++counter;
                const std::string text = document.getElementText("");
                // Without the test for empty text, a question that was never set would match a
                // blank option.
                if (!text.empty() && equalsIgnoringCase(text, field("CHALLENGE_QUESTION_ID"))) {
                    name = "CHALLENGE_QUESTION_ID";
                    value = std::to_string(counter);  // the option's position, from 1
                    challengeScan = false;
                    counter = 0;
                }
            }
        }
        if (equalsIgnoringCase(tag, "input")) {
            if (equalsIgnoringCase(name, "token"))
                value = document.getAttribute("VALUE", "");
            else if (std::find(fieldNames().begin(), fieldNames().end(), upper(name)) != fieldNames().end())
                value = field(name);
        } else if (equalsIgnoringCase(tag, "select")) {
            if (equalsIgnoringCase(name, "CUST_SALUTATION") || equalsIgnoringCase(name, "CUST_COUNTRY")) {
                value = field(name);
            } else if (equalsIgnoringCase(name, "CHALLENGE_QUESTION_ID")) {
                // The select posts nothing itself, which is why its name is cleared; the matching
                // option posts under that name in a later call.
                challengeScan = true;
                counter = 0;
                name.clear();
                value.clear();
            }
        }
        // Unlike in the event form, a field whose value is empty is left out of the body.
        if (!name.empty() && !value.empty())
            AppendFormField(_body, name, value);
    };
}

// The walker's constructor performs the whole walk, so _body is ready when it returns. Text
// without a root element leaves it empty.
const std::string& AccountCreationForm::bodyForPage(const std::string& page) {
    _body.clear();
    XmlElementWalker walker(page, pageWalk());
    return _body;
}

bool AccountCreationForm::submit(FormReplyCallback callback, void* context) {
    return submitForm(*this, _agent, _address, _body, pageWalk(), callback, context, "Account Creation URL Not Available", "Account Creation URL Malformed",
                      "Account Creation Post Failed");
}

// ---- event creation ----------------------------------------------------------------------

const std::vector<std::string>& EventCreationForm::inputNames() {
    static const std::vector<std::string> names = {
        "GAME_ID", "EVENT_ID", "EVENT_NAME", "EVENT_SPONSOR", "EVENT_OWNER", "OWNER_PASSWORD", "EVENT_PASSWORD",
        "CHAT_ROOM_NAME", "CHAT_CHANNEL", "ENCRYPTION_TYPE", "MIN_QUAL_ENTRANTS", "MAX_OCCUPANCY", "MIN_INSTANCES",
        "MAX_INSTANCES", "L_TRACTION", "R_TRACTION", "MIN_TREEDELAY", "MAX_TREEDELAY", "SIMULRACE_LIMIT",
        "PRACTICE_PERIOD", "QUAL_PERIOD", "QUAL_ATTEMPTS", "EVENT_SESSIONS", "NEXT_SESSION", "EVENT_START", "EVENT_END",
        "EVENT_DISABLE", "EVENT_MODE", "EVENT_TYPE", "SPARE_INT_1", "SPARE_INT_2", "SPARE_INT_3", "SPARE_INT_4",
        "SPARE_FLOAT_1", "SPARE_FLOAT_2", "SPARE_FLOAT_3", "SPARE_FLOAT_4", "EVENT_DESC", "SPARE_STRING_1",
        "SPARE_STRING_2"};
    return names;
}

const std::vector<std::string>& EventCreationForm::selectionNames() {
    static const std::vector<std::string> names = {"CLASS_ID",          "FACILITY_ID",       "CATEGORY_ID", "SKILL_LEVEL_ID",
                                                   "BILLING_METHOD_ID", "SCORING_METHOD_ID", "FEATURE_ENABLE"};
    return names;
}

EventCreationForm::EventCreationForm(std::string agent, std::string formAddress, const char* userName, const char* password)
    : _agent(std::move(agent)), _address(std::move(formAddress)) {
    // One null pointer is enough to leave the credentials out. The session keeps them through Open
    // and Close, so they go with both the page fetch and the post.
    if (userName && password)
        session().setCredentials(userName, password);
}

bool EventCreationForm::setField(const std::string& name, const std::string& value) {
    const auto& inputs = inputNames();
    const auto& selections = selectionNames();
    if (std::find(inputs.begin(), inputs.end(), name) == inputs.end() &&
        std::find(selections.begin(), selections.end(), name) == selections.end())
        return false;
    _fields[name] = value;
    return true;
}

std::string EventCreationForm::field(const std::string& name) const {
    for (const auto& [key, value] : _fields)
        if (equalsIgnoringCase(key, name))
            return value;
    return {};
}

// Every select starts a scan here, known or not. chosen and selection carry the wanted option text
// and the select's name over to the later calls for its options.
ElementCallback EventCreationForm::pageWalk() {
    struct Scan {
        bool on = false;
        int counter = 0;
        std::string chosen;
        std::string selection;
    };
    auto state = std::make_shared<Scan>();
    return [this, state](VykFile::Xml& document, int) {
        bool& scan = state->on;
        int& counter = state->counter;
        std::string& chosen = state->chosen;
        std::string& selection = state->selection;
        const std::string tag = document.tagName();
        std::string name = document.getAttribute("NAME", "");
        std::string value;
        // Marks a name produced by the scan. Without it the last branch would clear the name of a
        // matching option, which is neither an input nor a select.
        bool listResult = false;
        if (scan) {
            if (!equalsIgnoringCase(tag, "option")) {
                scan = false;
                listResult = true;
                counter = 0;
                name = selection;
                value.assign(1, '0');  // not = "0": g++ 12 reports a false -Wrestrict overlap there
            } else {
                ++counter;
                const std::string text = document.getElementText("");
                if (!text.empty() && equalsIgnoringCase(text, chosen)) {
                    name = selection;
                    // The option's own VALUE comes before its position: choosing "pro" when "Pro"
                    // is the second option posts "17" if its VALUE is "17", and "2" if it has
                    // none.
                    value = document.getAttribute("VALUE", "");
                    if (value.empty())
                        value = std::to_string(counter);
                    scan = false;
                    listResult = true;
                    counter = 0;
                }
            }
        }
        if (equalsIgnoringCase(tag, "input")) {
            const std::string own = document.getAttribute("VALUE", "");
            if (equalsIgnoringCase(document.getAttribute("TYPE", ""), "hidden") || !own.empty() ||
                equalsIgnoringCase(name, "token")) {
                value = own;  // a value the page fills in itself wins
            } else {
                const auto& inputs = inputNames();
                // An input with an unknown name gets an empty value and is still posted, as
                // "NAME=".
                value = std::find(inputs.begin(), inputs.end(), upper(name)) != inputs.end() ? field(name) : std::string();
            }
        } else if (equalsIgnoringCase(tag, "select")) {
            chosen.clear();
            selection = name.substr(0, 260);
            const auto& selections = selectionNames();
            // For an unknown selection chosen stays empty, and the scan lets no option match an
            // empty text.
            if (std::find(selections.begin(), selections.end(), upper(name)) != selections.end())
                chosen = field(name).substr(0, 260);
            counter = 0;
            scan = true;
            name.clear();
            value.clear();
        } else if (!listResult) {
            name.clear();
        }
        if (!name.empty())
            AppendFormField(_body, name, value);
    };
}

const std::string& EventCreationForm::bodyForPage(const std::string& page) {
    _body.clear();
    XmlElementWalker walker(page, pageWalk());
    return _body;
}

bool EventCreationForm::submit(FormReplyCallback callback, void* context) {
    return submitForm(*this, _agent, _address, _body, pageWalk(), callback, context, "Event Creation URL Not Available",
                      "Event Creation URL Malformed", "Event Creation Post Failed");
}

// ---- account retrieval -------------------------------------------------------------------

AccountRetrieveForm::AccountRetrieveForm(std::string agent, std::string formAddress)
    : _agent(std::move(agent)), _address(std::move(formAddress)) {}

// Reads the public members at the time of the walk, so they must be set before run or bodyForPage.
// Values the page itself carries are ignored, and a blank member leaves its field out.
ElementCallback AccountRetrieveForm::pageWalk() {
    return [this](VykFile::Xml& document, int) {
        const std::string name = document.getAttribute("NAME", "");
        std::string value;
        if (equalsIgnoringCase(document.tagName(), "input")) {
            if (equalsIgnoringCase(name, "CUST_ID"))
                value = customerId;
            else if (equalsIgnoringCase(name, "CUST_PASSWD"))
                value = password;
            else if (equalsIgnoringCase(name, "CHALLENGE_PHRASE"))
                value = challengePhrase;
        }
        if (!name.empty() && !value.empty())
            AppendFormField(_body, name, value);
    };
}

const std::string& AccountRetrieveForm::bodyForPage(const std::string& page) {
    _body.clear();
    XmlElementWalker walker(page, pageWalk());
    return _body;
}

// The _body passed here must be the one that pageWalk's callback appends to: submitForm clears it,
// lets the walk fill it and then posts it.
bool AccountRetrieveForm::run(FormReplyCallback callback, void* context) {
    return submitForm(*this, _agent, _address, _body, pageWalk(), callback, context, "Account Retrieve URL Not Available",
                      "Account Retrieve URL Malformed", "Account Retrieve Post Failed");
}

} // namespace VykOnline
