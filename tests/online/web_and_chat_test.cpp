// The web forms against the test peer's HTTPS site, the chat manager's channels and the chat
// box's wrapping.
#include "online/online_test_support.h"
#include "support/online_peer/fake_web_site.h"

#include "online/chat_manager.h"
#include "online/chat_text_wrap.h"
#include "online/net_manager.h"
#include "online/web_forms.h"
#include "online/web_request.h"
#include "online/web_task.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace {

using namespace VykOnline;
using VykTest::OnlinePeer::FakeWebSite;

struct Replies {
    std::vector<std::string> pairs;
};
void reply(const char* name, const char* value, void* context) {
    static_cast<Replies*>(context)->pairs.push_back(std::string(name) + "=" + value);
}

class WebForms : public ::testing::Test {
protected:
    void SetUp() override {
        VykTest::Online::resetNetworkState();
        site = std::make_unique<FakeWebSite>(work.path());
        InternetSession::setCertificateFile(site->certificateFile());
        site->setPage("/answer", "<REPLY><PARAM NAME=\"AcctNumber\" VALUE=\"QUJD\"/><other/></REPLY>");
    }
    void TearDown() override { InternetSession::setCertificateFile(""); }
    std::string lastBody() { return site->requests().empty() ? "" : site->requests().back().body; }

    VykTest::Online::WorkFolder work;
    std::unique_ptr<FakeWebSite> site;
    Replies replies;
};

TEST_F(WebForms, FormEncodingEscapesEveryByteThatCouldChangeTheForm) {
    EXPECT_EQ(FormEncode("a+b c"), "a%2Bb%20c");
    EXPECT_EQ(FormEncode("100%&x=y\r\n"), "100%25%26x%3Dy%0D%0A");
    EXPECT_EQ(FormEncode("Safe-._~09"), "Safe-._~09");
    EXPECT_EQ(FormEncode("\xE9"), "%E9");
}

TEST_F(WebForms, TheAccountRetrievalPostsThePagesInputsInTheirOrder) {
    site->setPage("/auth", "<html><form><input NAME=\"CUST_PASSWD\"/><input name=\"cust_id\"/><p/>"
                           "<input NAME=\"CHALLENGE_PHRASE\"/><input NAME=\"OTHER\"/></form></html>");
    AccountRetrieveForm form("VORNX", site->url("/auth"));
    form.customerId = "racer1";
    form.password = "a b&c%";
    // The answer comes from the same address: the site answers the post with the form page,
    // which holds no param; the pairs of a real answer are checked below.
    EXPECT_TRUE(form.run(reply, &replies));
    EXPECT_EQ(lastBody(), "CUST_PASSWD=a%20b%26c%25&cust_id=racer1");
    EXPECT_TRUE(replies.pairs.empty());
    EXPECT_EQ(site->requests().back().contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(site->requests().back().method, "POST");
}

TEST_F(WebForms, AnAnswersParamsReachTheCallback) {
    site->setPage("/create", "<html><input NAME=\"CUST_ID\"/></html>");
    AccountCreationForm form("VORNX", site->url("/create?step=1"));
    // The page and the answer share the address; the query stays on the post.
    site->setPage("/create", "<REPLY><PARAM NAME=\"AcctNumber\" VALUE=\"QUJD\"/><input NAME=\"CUST_ID\"/></REPLY>");
    form.setField("CUST_ID", "newbie");
    EXPECT_TRUE(form.submit(reply, &replies));
    EXPECT_EQ(replies.pairs, std::vector<std::string>{"AcctNumber=QUJD"});
    ASSERT_EQ(site->requests().size(), 2u);
    EXPECT_EQ(site->requests()[1].target, "/create?step=1");
    EXPECT_EQ(site->requests()[1].body, "CUST_ID=newbie");
}

TEST_F(WebForms, TheChallengeQuestionIsSentAsItsOptionsPosition) {
    site->setPage("/create", "<html><input NAME=\"CUST_PASSWD\"/><input NAME=\"CUST_ID\"/>"
                             "<select NAME=\"CHALLENGE_QUESTION_ID\"><option VALUE=\"9\">First pet</option>"
                             "<option>Home town</option><option>mother's maiden name</option></select>"
                             "<select NAME=\"CUST_COUNTRY\"/><input NAME=\"token\" VALUE=\"t0k\"/></html>");
    AccountCreationForm form("VORNX", site->url("/create"));
    form.setField("CUST_ID", "newbie");
    form.setField("CUST_PASSWD", "pw");
    form.setField("CHALLENGE_QUESTION_ID", "Mother's Maiden Name");
    form.setField("CUST_COUNTRY", "Iceland");
    EXPECT_TRUE(form.submit(reply, &replies));
    EXPECT_EQ(form.postBody(), "CUST_PASSWD=pw&CUST_ID=newbie&CHALLENGE_QUESTION_ID=3&CUST_COUNTRY=Iceland&token=t0k");
    // No option matches: the element after the options sends 0.
    form.setField("CHALLENGE_QUESTION_ID", "Favourite car");
    site->setPage("/create", "<html><select NAME=\"CHALLENGE_QUESTION_ID\"><option>a</option></select><p/></html>");
    EXPECT_TRUE(form.submit(reply, &replies));
    EXPECT_EQ(form.postBody(), "CHALLENGE_QUESTION_ID=0");
}

TEST_F(WebForms, TheEventFormKeepsThePagesOwnValuesAndChoosesOptions) {
    site->setPage("/event", "<html><input TYPE=\"hidden\" NAME=\"GAME_ID\" VALUE=\"4\"/>"
                            "<input NAME=\"EVENT_NAME\" VALUE=\"Page name\"/><input NAME=\"EVENT_DESC\"/>"
                            "<select NAME=\"CLASS_ID\"><option VALUE=\"7\">Top Fuel</option><option>Funny Car</option></select>"
                            "<input NAME=\"SPARE_INT_1\"/><input NAME=\"SOMETHING_ELSE\"/></html>");
    EventCreationForm form("VORNX", site->url("/event"), "owner", "secret");
    form.setField("GAME_ID", "99");
    form.setField("EVENT_NAME", "Mine");
    form.setField("EVENT_DESC", "Friday night");
    form.setField("CLASS_ID", "funny car");
    form.setField("EVENT_MODE", "3");
    EXPECT_TRUE(form.submit(reply, &replies));
    EXPECT_EQ(form.postBody(), "GAME_ID=4&EVENT_NAME=Page%20name&EVENT_DESC=Friday%20night&CLASS_ID=2&SPARE_INT_1=&SOMETHING_ELSE=");
    // The owner's credentials went as HTTP authentication, not in the address.
    for (const auto& request : site->requests()) {
        EXPECT_EQ(request.target.find("secret"), std::string::npos);
        EXPECT_EQ(request.authorization.rfind("Basic ", 0), 0u);
    }
}

TEST_F(WebForms, FailuresReachTheCallbackOnce) {
    EventCreationForm missing("VORNX", site->url("/absent"));
    EXPECT_FALSE(missing.submit(reply, &replies));
    EXPECT_EQ(replies.pairs, std::vector<std::string>{"Error Reason=Event Creation URL Malformed"});
    EXPECT_EQ(site->requests().size(), 1u);  // nothing was posted
    replies.pairs.clear();
    AccountRetrieveForm plain("VORNX", "http://127.0.0.1:" + std::to_string(site->port()) + "/auth");
    EXPECT_FALSE(plain.run(reply, &replies));
    EXPECT_EQ(replies.pairs, std::vector<std::string>{"Error Reason=Account Retrieve URL Malformed"});
    // No address at all (the service named no page, or one the game refuses: not https, or on
    // another host than the service's own) is a page not available, not a malformed one, and
    // nothing is asked of any server.
    const std::size_t asked = site->requests().size();
    replies.pairs.clear();
    AccountRetrieveForm noRetrievePage("VORNX", "");
    EXPECT_FALSE(noRetrievePage.run(reply, &replies));
    AccountCreationForm noCreationPage("VORNX", "");
    EXPECT_FALSE(noCreationPage.submit(reply, &replies));
    EXPECT_EQ(replies.pairs, (std::vector<std::string>{"Error Reason=Account Retrieve URL Not Available",
                                                       "Error Reason=Account Creation URL Not Available"}));
    EXPECT_EQ(site->requests().size(), asked);
}

TEST_F(WebForms, AServerWithAnUntrustedCertificateIsRefused) {
    site->setPage("/auth", "<html><input NAME=\"CUST_ID\"/></html>");
    InternetSession::setCertificateFile("/etc/ssl/certs/ca-certificates.crt");
    AccountRetrieveForm form("VORNX", site->url("/auth"));
    form.customerId = "racer1";
    EXPECT_FALSE(form.run(reply, &replies));
    EXPECT_TRUE(site->requests().empty());
}

// A whole-program run trusts the test site through the environment; without it, or with the
// system's authorities, the site's certificate is refused.
TEST_F(WebForms, TheEnvironmentNamesTheAuthoritiesOfAWholeProgramRun) {
    site->setPage("/auth", "<html><input NAME=\"CUST_ID\"/></html>");
    InternetSession::setCertificateFile("");
    AccountRetrieveForm form("VORNX", site->url("/auth"));
    form.customerId = "racer1";
    ::setenv("VELTHAR_CA_FILE", site->certificateFile().c_str(), 1);
    EXPECT_EQ(InternetSession::certificateFile(), site->certificateFile());
    EXPECT_TRUE(form.run(reply, &replies));
    ::setenv("VELTHAR_CA_FILE", "/etc/ssl/certs/ca-certificates.crt", 1);
    const std::size_t served = site->requests().size();
    EXPECT_FALSE(form.run(reply, &replies));
    EXPECT_EQ(site->requests().size(), served);
    ::unsetenv("VELTHAR_CA_FILE");
    EXPECT_EQ(InternetSession::certificateFile(), "");
}

// The exchange's steps taken one by one, as a caller without Get and Post would take them.
TEST_F(WebForms, TheExchangeStepsWorkOneByOne) {
    site->setPage("/page", "<p>one</p>");
    site->setPage("/empty", "");
    site->setPage("/big", std::string(InternetSession::kReplyCapacity + 100, 'b'));
    InternetSession session;
    std::string text = "stale";
    EXPECT_FALSE(session.OpenUrl(site->url("/page")));  // no session yet
    EXPECT_FALSE(session.Read(text));
    EXPECT_FALSE(session.CloseRequest());
    ASSERT_TRUE(session.Open("VORNX"));

    ASSERT_TRUE(session.OpenUrl(site->url("/page?x=1")));
    EXPECT_TRUE(session.Read(text));
    EXPECT_EQ(text, "<p>one</p>");
    EXPECT_EQ(site->requests().back().target, "/page?x=1");
    EXPECT_FALSE(session.SendForm("a=b"));  // a GET has no form to send
    EXPECT_TRUE(session.CloseRequest());
    EXPECT_FALSE(session.CloseRequest());
    EXPECT_FALSE(session.Read(text));

    // A POST: opened, sent with its query kept, read, closed.
    EXPECT_FALSE(session.SendForm("a=b"));  // nothing open
    ASSERT_TRUE(session.OpenPostRequest(site->url("/page?step=2")));
    EXPECT_FALSE(session.Read(text));  // nothing sent yet
    ASSERT_TRUE(session.SendForm("a=b"));
    EXPECT_TRUE(session.Read(text));
    EXPECT_EQ(text, "<p>one</p>");
    EXPECT_EQ(site->requests().back().method, "POST");
    EXPECT_EQ(site->requests().back().target, "/page?step=2");
    EXPECT_EQ(site->requests().back().body, "a=b");
    EXPECT_TRUE(session.CloseRequest());

    // Plain HTTP is never opened; a missing page and an empty body give no reply.
    const std::size_t served = site->requests().size();
    EXPECT_FALSE(session.OpenUrl("http://127.0.0.1:" + std::to_string(site->port()) + "/page"));
    EXPECT_FALSE(session.OpenPostRequest("http://127.0.0.1:" + std::to_string(site->port()) + "/page"));
    EXPECT_EQ(site->requests().size(), served);
    EXPECT_FALSE(session.OpenUrl(site->url("/absent")));
    EXPECT_TRUE(session.OpenUrl(site->url("/empty")));
    EXPECT_FALSE(session.Read(text));
    EXPECT_FALSE(session.Get(site->url("/empty"), text));

    // A reply over the capacity is cut at it.
    ASSERT_TRUE(session.Get(site->url("/big"), text));
    EXPECT_EQ(text.size(), InternetSession::kReplyCapacity);

    // Closing the session closes its request; a closed session opens nothing.
    ASSERT_TRUE(session.OpenUrl(site->url("/page")));
    EXPECT_TRUE(session.Close());
    EXPECT_FALSE(session.Read(text));
    EXPECT_FALSE(session.Close());
    EXPECT_FALSE(session.OpenPostRequest(site->url("/page")));

    // A second open of a web request fails and leaves the first open.
    WebRequest request;
    EXPECT_TRUE(request.Open("VORNX"));
    EXPECT_FALSE(request.Open("VORNX"));
    EXPECT_TRUE(request.Close());
    EXPECT_FALSE(request.Close());
}

// The hub's parameters come from the first root address that names both hub values, from the
// block of this game only; a later address never overrides what an earlier one gave.
TEST_F(WebForms, RootParametersComeFromThisGamesBlockOfTheFirstAddressThatNamesTheHub) {
    NetManager::gNetworkAvailable = true;
    NetManager::gApplicationName = "VORNX";
    site->setPage("/first", "<ROOT><OBJECT GAME=\"vornx\"><PARAM NAME=\"HubPort\" VALUE=\"4100\"/></OBJECT></ROOT>");
    site->setPage("/second",
                  "<ROOT><OBJECT GAME=\"Other\"><PARAM NAME=\"HubAddress\" VALUE=\"wrong.example\"/></OBJECT>"
                  "<OBJECT GAME=\"VORNX\"><PARAM NAME=\"hubport\" VALUE=\"9999\"/>"
                  "<PARAM NAME=\"HubIPAddress\" VALUE=\"hub.example\"/><PARAM NAME=\"tosurl\" VALUE=\"" +
                      site->url("/tos") +
                      "\"/></OBJECT><NOTE/><PARAM NAME=\"NewAccount\" VALUE=\"" + site->url("/late") +
                      "\"/></ROOT>");
    NetManager::gRootUrl = site->url("/first");
    NetManager::gRoot2Url = site->url("/second");
    const std::string builtIn = NetManager::gBuiltInRootUrl;
    NetManager::gBuiltInRootUrl = site->url("/never");
    NetManager::FetchRootParameters();
    NetManager::gBuiltInRootUrl = builtIn;
    EXPECT_TRUE(NetManager::gHubKnown);
    EXPECT_EQ(NetManager::gHubAddress, "hub.example");
    EXPECT_EQ(NetManager::gHubPort, 4100);  // the first address's port stays
    EXPECT_EQ(NetManager::gTosUrl, site->url("/tos"));
    EXPECT_EQ(NetManager::gNewAccountUrl, "");  // outside a block of this game
    EXPECT_EQ(NetManager::gActiveRootUrl, site->url("/second"));
    for (const auto& request : site->requests())
        EXPECT_NE(request.target, "/never");
}

// A web site that accepts the connection and never answers held the main loop for the whole
// time-out of each address. The exchange runs on a worker, and cancelling it ends it at once
// rather than at the time-out (here ten minutes: a cancel that did not work hangs the test).
TEST_F(WebForms, AStalledSiteIsAskedOnAWorkerAndACancelEndsTheExchange) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);  // connections complete in the backlog; nothing answers
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
    const std::string url = "https://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/user/root";
    InternetSession::setTimeouts(600000, 600000);
    {
        WebTask task([url](ReplyItems& replies) {
            InternetSession session;
            std::string reply;
            session.Open("VORNX");
            replies.emplace_back(session.Get(url, reply) ? "answered" : "no answer", reply);
        });
        EXPECT_FALSE(task.finished());
        EXPECT_TRUE(task.take().empty());  // nothing before it finished
        task.cancel();
        ASSERT_TRUE(VykTest::Online::pollUntil([&] { return task.finished(); }))
            << "a cancelled web task never finished: its request was not broken off";
        EXPECT_EQ(task.take(), (ReplyItems{{"no answer", ""}}));
    }
    // Given up without a cancel, the task's end cancels it too.
    {
        WebTask abandoned([url](ReplyItems&) {
            InternetSession session;
            std::string reply;
            session.Open("VORNX");
            session.Get(url, reply);
        });
    }
    InternetSession::setTimeouts(10000, 30000);
    ::close(listener);
}

// A form's reply items reach the screen on the main thread, in order, from the tick's upkeep; a
// form given up, or replaced by the next, answers nobody.
TEST_F(WebForms, FormRepliesReachTheirScreenFromTheTickAndACancelledFormNobody) {
    struct Heard {
        std::vector<std::string> items;
        static void add(const char* name, const char* value, void* heard) {
            static_cast<Heard*>(heard)->items.push_back(std::string(name) + "=" + value);
        }
    };
    const auto twoItems = [](const char* first) {
        return [first](FormReplyCallback reply, void* items) {
            reply(first, "1", items);
            reply("Error Reason", "later", items);
        };
    };
    // -1 when the form's worker never handed its replies over.
    const auto deliverAll = [] {
        int delivered = 0;
        if (!VykTest::Online::pollUntil([&] { return !isFormUnderWay() || (delivered = deliverFormReplies()) != 0; }))
            return -1;
        return delivered;
    };
    Heard heard, replaced;
    runFormInBackground(twoItems("AcctNumber"), &Heard::add, &heard);
    EXPECT_EQ(deliverAll(), 2);
    EXPECT_EQ(heard.items, (std::vector<std::string>{"AcctNumber=1", "Error Reason=later"}));
    EXPECT_FALSE(isFormUnderWay());

    runFormInBackground(twoItems("first"), &Heard::add, &replaced);
    runFormInBackground(twoItems("second"), &Heard::add, &heard);
    EXPECT_EQ(deliverAll(), 2);
    EXPECT_TRUE(replaced.items.empty());
    EXPECT_EQ(heard.items.back(), "Error Reason=later");

    heard.items.clear();
    runFormInBackground(twoItems("cancelled"), &Heard::add, &heard);
    cancelForm();
    EXPECT_FALSE(isFormUnderWay());
    EXPECT_EQ(deliverFormReplies(), 0);
    EXPECT_TRUE(heard.items.empty());
}

TEST(WebRequestVersions, VersionsCompareAsPairs) {
    EXPECT_TRUE(InternetVersionSupported(2, 0));
    EXPECT_TRUE(InternetVersionSupported(1, 2));
    EXPECT_TRUE(InternetVersionSupported(2, 5));
    EXPECT_FALSE(InternetVersionSupported(1, 1));
    EXPECT_FALSE(InternetVersionSupported(0, 9));
}

// ---- chat --------------------------------------------------------------------------------

struct View : VykComm::ChatView {
    void appendLine(const std::string& text) override { shown.push_back(text); }
    void refresh() override { ++refreshes; }
    std::vector<std::string> shown;
    int refreshes = 0;
};

class ChatChannels : public ::testing::Test {
protected:
    void SetUp() override {
        VykTest::Online::resetNetworkState();
        VykComm::ChatManager::deleteSingleton();  // a manager left by another test holds its channels
    }
    void TearDown() override { VykComm::ChatManager::deleteSingleton(); }
    static void post(std::uint16_t code, std::int32_t value, const std::string* text = nullptr) {
        VykVORNX::VORNXMessage message;
        message.category = VykVORNX::VORNXMessage::kApplication;
        message.type = 2;
        message.code = code;
        message.lane = value;
        message.value0Object = const_cast<std::string*>(text);
        VykVORNX::VORNXMessageRouter::getSingletonPtr()->postMessage(message, 1);
    }
};

TEST_F(ChatChannels, AJoinWaitsForTheConnectionAndIsConfirmedOnce) {
    VykComm::ChatManager* chat = VykComm::ChatManager::getSingletonPtr();
    View view;
    chat->setChatItem(&view);
    chat->joinChannel("Main:0");
    EXPECT_EQ(chat->pendingRoom(), "Main:0");
    chat->joinChannel("Other:1");  // a second join while the first waits does nothing
    EXPECT_EQ(chat->pendingChannel()->name, "Main:0");
    post(1, 0);
    EXPECT_EQ(chat->pendingRoom(), "");
    post(2, 7);
    EXPECT_EQ(chat->getSelectedChannelName(), "Main:0");
    EXPECT_EQ(chat->channelCount(), 1u);
    post(2, 8);  // a confirmation with nothing pending is ignored
    EXPECT_EQ(chat->channelCount(), 1u);
    const std::string line = "racer1: hi";
    post(0, 7, &line);
    post(0, 99, &line);  // no such channel: dropped
    EXPECT_EQ(view.shown, std::vector<std::string>{"racer1: hi"});
    const std::string plain = "server: welcome";
    post(0, -1, &plain);  // a line of no channel goes to the current one
    EXPECT_EQ(view.shown, (std::vector<std::string>{"racer1: hi", "server: welcome"}));
    EXPECT_EQ(chat->getChannelLines("Main:0").back(), "server: welcome");
}

TEST_F(ChatChannels, AChannelKeepsFiftyLines) {
    VykComm::ChatManager* chat = VykComm::ChatManager::getSingletonPtr();
    chat->joinChannel("Main:0");
    post(2, 3);
    for (int i = 0; i < 60; ++i) {
        const std::string line = "line " + std::to_string(i);
        post(0, 3, &line);
    }
    const auto lines = chat->getChannelLines("Main:0");
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines.front(), "line 10");
    EXPECT_EQ(lines.back(), "line 59");
}

TEST_F(ChatChannels, AReplacedPendingChannelIsFreedAndUnconfirmedSendsAreDropped) {
    VykComm::ChatManager* chat = VykComm::ChatManager::getSingletonPtr();
    VykOnline::NetManager::gChatSocket = 12345;  // "connected": joins go out at once (no socket, so nothing is sent)
    chat->joinChannel("A:1");
    chat->joinChannel("B:2");
    EXPECT_EQ(chat->pendingChannel()->name, "B:2");
    EXPECT_EQ(chat->currentChannel(), chat->pendingChannel());
    EXPECT_FALSE(chat->sendLine("too early"));  // the channel has no value yet
    VykOnline::NetManager::gChatSocket = 0;
}

TEST(ChatWrap, LongLinesBreakAtTheLastBlankThatFits) {
    std::string text(120, 'x');
    text[40] = ' ';
    text[80] = ' ';
    const auto fifty = [](const std::string&, int) { return 50; };
    const auto lines = VykUi::wrapChatLine(text, fifty);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string(40, 'x'));
    EXPECT_EQ(lines[1], std::string(39, 'x'));
    EXPECT_EQ(lines[2], std::string(39, 'x'));
}

TEST(ChatWrap, WrappingWithoutRoomStillMakesProgress) {
    for (int room : {0, 1}) {
        const auto lines = VykUi::wrapChatLine("abcd", [room](const std::string&, int) { return room; });
        EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d"})) << room;
    }
    const auto hard = VykUi::wrapChatLine("abcdefgh", [](const std::string&, int) { return 3; });
    EXPECT_EQ(hard, (std::vector<std::string>{"ab", "cd", "ef", "gh"}));
}

TEST(ChatWrap, TheHistoryKeepsFiftyDisplayLines) {
    VykUi::ChatLineHistory history;
    for (int i = 0; i < 60; ++i)
        history.append("line " + std::to_string(i), [](const std::string& t, int) { return static_cast<int>(t.size()); });
    EXPECT_EQ(history.lines().size(), 50u);
    EXPECT_EQ(history.lines().back(), "line 59");
}

} // namespace

#include "online/chat_item.h"
#include "ui/widgets/recording_impl_factory.h"

namespace {

// A chat box whose lines hold 10 characters.
class TenWideChat : public VykUi::ChatItem {
public:
    using VykUi::ChatItem::ChatItem;

protected:
    int fitCount(const std::string&, int) const override { return 10; }
};

TEST(ChatItemWidget, StacksWrappedLinesWithTheNewestAtTheBottom) {
    VykUiTest::RecordingImplFactory implementations;
    VykUi::Container window("screen", nullptr);
    // Four line heights apart, with a remainder smaller than a line.
    const auto output = VykUi::ActiveRegion::box(0.1f, 0.9f, 0.6f, 0.9f - 4.5f * VykUi::ChatItem::kLineHeight);
    const auto input = VykUi::ActiveRegion::box(0.1f, 0.7f, 0.6f, 0.66f);
    auto* chat = new TenWideChat("EventSelectChat", &window, output, input, VykUi::FontPattern());
    window.addChild(chat);
    EXPECT_EQ(chat->visibleLines(), 4);
    chat->appendLine("first");
    chat->appendLine("a longer line that wraps");
    std::vector<std::string> shown;
    for (VykUi::TextLine* line : chat->outputLines())
        shown.push_back(line->getText());
    EXPECT_EQ(shown, (std::vector<std::string>{"first", "a longer", "line that", "wraps"}));
    chat->input()->setText("go");
    chat->sendInputLine(true);
    EXPECT_EQ(chat->input()->getText(), "");
    // A new font, then new colours, reach the lines and the edit box.
    chat->setFont("Courier", 18);
    const VykUi::ColorSet red(VykUi::ColorRgba{1.0f, 0.0f, 0.0f, 1.0f});
    chat->setColour(red);
    for (const VykUi::Widget* widget : {static_cast<const VykUi::Widget*>(chat->outputLines().front()),
                                        static_cast<const VykUi::Widget*>(chat->input()),
                                        static_cast<const VykUi::Widget*>(chat)}) {
        EXPECT_EQ(widget->getFontPattern().face, "Courier");
        EXPECT_EQ(widget->getFontPattern().pointSize, 18);
        EXPECT_EQ(widget->getFontPattern().weight, 0);
        EXPECT_TRUE(widget->getFontPattern().colors == red);
    }
    window.deleteChild(chat);
    VykComm::ChatManager::deleteSingleton();
}

} // namespace
