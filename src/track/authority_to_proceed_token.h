#pragma once
// AuthorityToProceedToken: lets one vehicle at a time past a guarded drive-line point. A
// vehicle queues for the token, takes it when it is first in the queue (or when it already holds
// the token of an associated point) and releases it with the key it was given. Every drive-line
// point carries one; traffic control closes and opens them, and the class-wide all-closed flag
// holds every token shut until the race's cars exist.
//
// A requester is an opaque pointer identifying a client; the token never dereferences it.

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace VykTrack {

class DriveLinePoint;

class TokenKey {
public:
    TokenKey() = default;
    TokenKey(std::uint32_t value, DriveLinePoint* point) : value(value), point(point) {}
    virtual ~TokenKey() = default;
    std::uint32_t value = 0;         // 0: no key
    DriveLinePoint* point = nullptr;  // the point whose token issued the key
};

class AuthorityToProceedToken {
public:
    using Requester = const void*;

    AuthorityToProceedToken(DriveLinePoint* ownerPoint, bool keyRequired);
    virtual ~AuthorityToProceedToken() = default;

    // False when the requester is already queued.
    bool requestToken(Requester requester, const TokenKey& key);
    bool cancelRequestToken(Requester requester);
    // The key when granted, else an empty key.
    TokenKey getToken(Requester requester);
    // Returns the token and empties the caller's key; throws on a wrong key or a token not out.
    bool releaseToken(TokenKey& key);
    bool isValidKey(const TokenKey& key) const { return key.value != 0 && key.value == _key; }
    void associatedDLP_push_back(DriveLinePoint* point);
    bool isAssociated(const DriveLinePoint* point) const;
    bool checkAssociations() const;
    std::string associatedIdsText() const;
    void reset();
    void enqueue(Requester requester) { _requesters.push_back(requester); }
    void dequeue();

    bool isOut() const { return _key != 0; }
    bool isOutToOther(Requester requester) const { return isOut() && _holder != requester; }
    bool isHeldBy(Requester requester) const { return isOut() && _holder == requester; }
    void setClosed(bool closed) { _closed = closed; }
    bool isClosed() const { return _closed; }
    const std::list<Requester>& getRequesters() const { return _requesters; }

    // While set no token issues a key. Starts set; the race clears it once its cars exist.
    static bool s_allClosed;

private:
    TokenKey grant(Requester requester);

    bool _keyRequired = false;
    std::uint32_t _key = 0;
    DriveLinePoint* _ownerPoint = nullptr;
    Requester _holder = nullptr;
    std::list<Requester> _requesters;
    bool _closed = false;
    std::vector<DriveLinePoint*> _associatedPoints;
};

} // namespace VykTrack
