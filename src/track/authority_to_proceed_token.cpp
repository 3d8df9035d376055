/*
 * Hands out a single key at a time from a first-come queue. requestToken adds a requester,
 * getToken removes it when it grants the key, and releaseToken takes the key back without passing
 * it on, so the next in line must call getToken itself. A nonzero _key is what marks the token as
 * out, and _holder is set and cleared along with it. A refusal in getToken is an empty key, while
 * misuse of the request, cancel and release calls throws.
 */
#include "track/authority_to_proceed_token.h"

#include "core/error.h"
#include "core/math/crt_rand.h"
#include "track/drive_line_point.h"

#include <algorithm>

namespace VykTrack {

bool AuthorityToProceedToken::s_allClosed = true;

namespace {
const char* const kClass = "AuthorityToProceedToken";
}

AuthorityToProceedToken::AuthorityToProceedToken(DriveLinePoint* ownerPoint, bool keyRequired)
    : _keyRequired(keyRequired), _ownerPoint(ownerPoint) {}

bool AuthorityToProceedToken::requestToken(Requester requester, const TokenKey& key) {
    if (requester == nullptr)
        throw VykError::Error("null userPtr input to requestToken", kClass, "requestToken");
    // The key is judged by the point it names, not by this token's own _key.
    if (_keyRequired && (key.point == nullptr || !key.point->isValidKey(key)))
        throw VykError::Error("invalid token, user not authorized", kClass, "requestToken");
    if (std::find(_requesters.begin(), _requesters.end(), requester) != _requesters.end())
        return false;
    _requesters.push_back(requester);
    return true;
}

bool AuthorityToProceedToken::cancelRequestToken(Requester requester) {
    if (requester == nullptr)
        throw VykError::Error("null userPtr input", kClass, "cancelRequestToken");
    const auto it = std::find(_requesters.begin(), _requesters.end(), requester);
    if (it == _requesters.end())
        return false;
    // Only the place in the queue goes; a token already held stays out.
    _requesters.erase(it);
    return true;
}

// Overwrites _key and _holder without a check, so callers must first know that the token is not
// out.
TokenKey AuthorityToProceedToken::grant(Requester requester) {
    // 0 means "not out", so a draw of 0 is drawn again.
    std::uint32_t key = 0;
    while (key == 0)
        key = static_cast<std::uint32_t>(VykMath::crtRand());
    _key = key;
    _holder = requester;
    return TokenKey(_key, _ownerPoint);
}

TokenKey AuthorityToProceedToken::getToken(Requester requester) {
    // A requester that already holds this token also gets an empty key here.
    if (s_allClosed || _closed || isOut())
        return TokenKey();
    // With an empty queue, a caller that never asked may take the token. A refusal over an
    // associated point leaves the queue as it was.
    if (_requesters.empty() || _requesters.front() == requester) {
        for (DriveLinePoint* point : _associatedPoints)
            if (point->isTokenOutToOther(requester))
                return TokenKey();
        if (!_requesters.empty())
            _requesters.pop_front();
        return grant(requester);
    }
    const auto queued = std::find(_requesters.begin(), _requesters.end(), requester);
    if (queued == _requesters.end())
        return TokenKey();
    for (DriveLinePoint* point : _associatedPoints) {
        // Overtaking: with A, B and C queued and C holding an associated point's token, C is
        // granted and A, B remain.
        if (point->isTokenHeldBy(requester)) {
            _requesters.erase(queued);
            return grant(requester);
        }
    }
    return TokenKey();
}

bool AuthorityToProceedToken::releaseToken(TokenKey& key) {
    // Must come before the key comparison: while the token is in, _key is 0 and an empty key would
    // match it.
    if (!isOut())
        throw VykError::Error("attempt to relese token when not out", kClass, "releaseToken");
    if (key.value != _key)
        throw VykError::Error("attempt to release token with bad key", kClass, "releaseToken");
    _key = 0;
    _holder = nullptr;
    key = TokenKey();
    return true;
}

// Links one way only; the other point has to be given this token's owner separately, which
// checkAssociations tests.
void AuthorityToProceedToken::associatedDLP_push_back(DriveLinePoint* point) {
    if (isAssociated(point))
        throw VykError::Error("Logic Error: Tried to associate a DLP twice", kClass, "associatedDLP_push_back");
    _associatedPoints.push_back(point);
}

bool AuthorityToProceedToken::isAssociated(const DriveLinePoint* point) const {
    return std::find(_associatedPoints.begin(), _associatedPoints.end(), point) != _associatedPoints.end();
}

bool AuthorityToProceedToken::checkAssociations() const {
    for (const DriveLinePoint* point : _associatedPoints)
        if (!point->isAssociated(_ownerPoint))
            return false;
    return true;
}

std::string AuthorityToProceedToken::associatedIdsText() const {
    std::string text;
    for (const DriveLinePoint* point : _associatedPoints)
        text += std::to_string(point->getId()) + " ";
    return text;
}

// Keys still in callers' hands stop being valid, and releasing one now throws. The closed flag and
// the associations are kept.
void AuthorityToProceedToken::reset() {
    _key = 0;
    _holder = nullptr;
    _requesters.clear();
}

void AuthorityToProceedToken::dequeue() {
    if (!_requesters.empty())
        _requesters.pop_front();
}

} // namespace VykTrack
