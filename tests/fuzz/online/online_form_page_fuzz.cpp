// Form pages and root replies: the page walks of the three forms and the root reply's walk on
// any text; every body they build stays a well-formed form body.
#include "online/net_manager.h"
#include "online/web_forms.h"

#include <cstdint>
#include <string>

namespace {
void checkBody(const std::string& body) {
    for (char c : body) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        std::string("-._~%&=").find(c) != std::string::npos;
        if (!ok) __builtin_trap();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1u << 16) return 0;
    const std::string page(reinterpret_cast<const char*>(data), size);
    VykOnline::AccountCreationForm account("VORNX", "https://127.0.0.1/a");
    account.setField("CUST_ID", "racer 1&=");
    account.setField("CHALLENGE_QUESTION_ID", "Home town");
    checkBody(account.bodyForPage(page));
    VykOnline::EventCreationForm event("VORNX", "https://127.0.0.1/e");
    event.setField("CLASS_ID", "Funny Car");
    event.setField("EVENT_NAME", "x+y z");
    checkBody(event.bodyForPage(page));
    VykOnline::AccountRetrieveForm retrieve("VORNX", "https://127.0.0.1/r");
    retrieve.customerId = "id";
    retrieve.password = "p w";
    checkBody(retrieve.bodyForPage(page));
    VykOnline::XmlElementWalker walker(page, [](VykFile::Xml& document, int) {
        VykOnline::NetManager::ApplyHubParameter(document.getAttribute("NAME", ""), document.getAttribute("VALUE", ""));
    });
    return 0;
}
