/*
 * Takes a track point's token through its life: users queue for it, one collects a key, and that
 * key hands it back. Most calls go through DriveLinePoint, while queue contents and the tool
 * operations are checked on its token member. A key value of 0 means nothing was issued, and that
 * is how refusals by getToken show; misuse of the other calls throws, and its text is compared.
 * The closing switch s_allClosed is static, so it is shared between tokens and has to be opened
 * before each test.
 */
#include "track/authority_to_proceed_token.h"

#include "core/error.h"
#include "support/error_text.h"
#include "track/drive_line_point.h"

#include <gtest/gtest.h>

using VykTrack::AuthorityToProceedToken;
using VykTrack::DriveLinePoint;
using VykTrack::TokenKey;

namespace {

class TokenTest : public ::testing::Test {
protected:
    void SetUp() override { AuthorityToProceedToken::s_allClosed = false; }
    void TearDown() override { AuthorityToProceedToken::s_allClosed = true; }
    // Gives "" when nothing was thrown, which never equals an expected error text, so a missing
    // refusal fails the comparison.
    std::string failure(const std::function<void()>& call) {
        try {
            call();
        } catch (const VykError::Error& e) {
            return VykTest::errorText(e);
        }
        return "";
    }
    std::string error(const char* message, const char* method) {
        return VykTest::errorText(VykError::Error(message, "AuthorityToProceedToken", method));
    }
    DriveLinePoint gate{1u, QmPoint3(0.0f, 0.0f, 0.0f)};
    DriveLinePoint other{2u, QmPoint3(10.0f, 0.0f, 0.0f)};
    // Only the addresses matter: they stand for three distinct users.
    int a = 0, b = 0, c = 0;
};

} // namespace

TEST_F(TokenTest, FirstComeFirstServedAndReleasedWithItsKey) {
    EXPECT_TRUE(gate.requestToken(&a, TokenKey()));
    EXPECT_FALSE(gate.requestToken(&a, TokenKey())) << "queued once";
    EXPECT_TRUE(gate.requestToken(&b, TokenKey()));
    EXPECT_EQ(gate.token.getRequesters().size(), 2u);
    EXPECT_EQ(gate.getToken(&b).value, 0u) << "a is first";
    TokenKey key = gate.getToken(&a);
    EXPECT_NE(key.value, 0u);
    EXPECT_EQ(key.point, &gate);
    EXPECT_TRUE(gate.isValidKey(key));
    EXPECT_TRUE(gate.isTokenHeldBy(&a));
    EXPECT_TRUE(gate.isTokenOutToOther(&b));
    EXPECT_EQ(gate.getToken(&b).value, 0u) << "out to a";
    // The key is cleared through the reference, value to 0 and point to null, so the caller's copy
    // cannot be presented again by accident.
    EXPECT_TRUE(gate.releaseToken(key));
    EXPECT_EQ(key.value, 0u);
    EXPECT_EQ(key.point, nullptr);
    EXPECT_FALSE(gate.isTokenOut());
    EXPECT_NE(gate.getToken(&b).value, 0u);
    // Issuing a key takes the user out of the queue, so once b is served nobody is left.
    EXPECT_TRUE(gate.token.getRequesters().empty());
}

TEST_F(TokenTest, ClosedTokensIssueNoKey) {
    gate.requestToken(&a, TokenKey());
    AuthorityToProceedToken::s_allClosed = true;
    // The global switch and the point's own flag each block issue alone, so each is tried with the
    // other open.
    EXPECT_EQ(gate.getToken(&a).value, 0u);
    AuthorityToProceedToken::s_allClosed = false;
    gate.setTokenClosed(true);
    EXPECT_TRUE(gate.isTokenClosed());
    EXPECT_EQ(gate.getToken(&a).value, 0u);
    gate.setTokenClosed(false);
    EXPECT_NE(gate.getToken(&a).value, 0u);
}

TEST_F(TokenTest, HolderOfAnAssociatedTokenJumpsTheQueue) {
    gate.associatedDLP_push_back(&other);
    gate.requestToken(&a, TokenKey());
    gate.requestToken(&b, TokenKey());
    gate.requestToken(&c, TokenKey());
    // c never asked at this point: with an empty queue getToken issues straight away.
    const TokenKey held = other.getToken(&c);  // c holds the associated point's token
    ASSERT_NE(held.value, 0u);
    // a heads the queue but is refused, because a linked token is held by someone else. c stands
    // third, yet passes as the holder, leaving a and b in their order.
    EXPECT_EQ(gate.getToken(&a).value, 0u) << "the associated token is out to another";
    EXPECT_NE(gate.getToken(&c).value, 0u);
    EXPECT_EQ(gate.token.getRequesters().size(), 2u);
    EXPECT_EQ(gate.token.getRequesters().front(), &a);
    EXPECT_EQ(gate.associatedIdsText(), "2 ");
    EXPECT_FALSE(gate.checkAssociations()) << "the other point does not associate back";
    other.associatedDLP_push_back(&gate);
    EXPECT_TRUE(gate.checkAssociations());
    EXPECT_EQ(failure([&] { gate.associatedDLP_push_back(&other); }),
              error("Logic Error: Tried to associate a DLP twice", "associatedDLP_push_back"));
}

TEST_F(TokenTest, RefusalsLeaveTheTokenAsItWas) {
    EXPECT_EQ(failure([&] { gate.requestToken(nullptr, TokenKey()); }),
              error("null userPtr input to requestToken", "requestToken"));
    EXPECT_EQ(failure([&] { gate.cancelRequestToken(nullptr); }), error("null userPtr input", "cancelRequestToken"));
    TokenKey none;
    EXPECT_EQ(failure([&] { gate.releaseToken(none); }), error("attempt to relese token when not out", "releaseToken"));
    TokenKey fromOther = other.getToken(&b);
    TokenKey mine = gate.getToken(&a);
    ASSERT_NE(mine.value, 0u);
    // Keys of two tokens may carry equal numbers, and the refusal under test rests on the value.
    // If both were 5, this one becomes 6.
    if (fromOther.value == mine.value)
        fromOther.value = mine.value + 1;
    EXPECT_EQ(failure([&] { gate.releaseToken(fromOther); }), error("attempt to release token with bad key", "releaseToken"));
    EXPECT_TRUE(gate.isTokenHeldBy(&a));
    EXPECT_FALSE(gate.cancelRequestToken(&b));

    // A key-required token takes only requesters presenting a valid key of another token.
    AuthorityToProceedToken guarded(&gate, true);
    EXPECT_EQ(failure([&] { guarded.requestToken(&c, TokenKey()); }),
              error("invalid token, user not authorized", "requestToken"));
    EXPECT_TRUE(guarded.getRequesters().empty());
    // gate's token is still out to a after the refused release, so its key is valid here.
    EXPECT_TRUE(guarded.requestToken(&a, mine));
}

TEST_F(TokenTest, ToolOperationsResetEnqueueAndDequeue) {
    gate.token.enqueue(&a);
    gate.token.enqueue(&a);
    // enqueue adds blindly, unlike requestToken, which refuses a user already queued.
    EXPECT_EQ(gate.token.getRequesters().size(), 2u) << "no duplicate test";
    gate.token.dequeue();
    EXPECT_EQ(gate.token.getRequesters().size(), 1u);
    gate.getToken(&a);
    gate.token.reset();
    EXPECT_FALSE(gate.isTokenOut());
    EXPECT_TRUE(gate.token.getRequesters().empty());
    // The queue is already empty; the call passes by neither throwing nor crashing.
    gate.token.dequeue();
}
