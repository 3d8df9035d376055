// The contact impulse solve: impulses that stop each contact's approach (with restitution)
// without pulling, found together for all contacts of one instant; friction stick rows where
// friction would reverse a slide; the energy cap and the spin-change limit.
//
// Matrix entry M[r][k] is the change of row r's measured velocity per unit impulse of column k,
// summed over every body the two share (the own body counts +, the other body - on each side).
// Rows: a contact measures its normal velocity N, a stick row the tangential velocity T.
// Columns: a contact without stick row pushes along n - mu t (C), one with a stick row along n
// (P); a stick row pushes along -t (-S).
#include "collision/analyzer_numerics.h"
#include "collision/collider.h"
#include "collision/responsive_body.h"
#include "collision/s2b_collision_analyzer.h"

#include <algorithm>
#include <cmath>

namespace VykCollision {

namespace {

constexpr float kRestitutionFloor = 0.01f;  // ft/s: smaller restitution terms are left out
constexpr float kReversedSlide = -0.001f;   // ft/s: friction has turned the slide backwards
constexpr float kZeroPivot = 1e-20f;        // a smaller pivot is a failed factorisation
constexpr float kCountedEnergy = 1e-7f;     // ft·lbf: smaller kinetic energies do not count
constexpr float kAllowedGrowth = 1.01f;     // energy growth that stops the bodies
constexpr int kScalingPasses = 5;

struct Pair {
    QmPoint3 linear;
    QmPoint3 angular;
};

float dot(const Pair& a, const Pair& b) { return a.linear * b.linear + a.angular * b.angular; }

bool responsiveKind(int kind) { return kind == 2 || kind == 3; }

ResponsiveCBody* ownBody(const ContactRecord& contact) { return contact.data.collider->getOwner(); }

ResponsiveCBody* otherResponsive(const ContactRecord& contact) {
    return responsiveKind(contact.data.otherKind) ? static_cast<ResponsiveCBody*>(contact.data.otherBody) : nullptr;
}

int& status(ResponsiveCBody& body, bool impactMode) { return impactMode ? body.isHit() : body._isPlanted; }

} // namespace

struct S2BCollisionAnalyzer::Solve {
    struct Entry {
        ContactRecord* contact = nullptr;
        int stick = -1;        // index of its stick row, or -1
        bool dropped = false;  // removed from the coupling for a pull
    };

    S2BCollisionAnalyzer& analyzer;
    bool impactMode;
    Entry entries[kSystemSize];
    int contacts = 0;  // c: contacts of the system
    int size = 0;      // n: rows, contacts then stick rows
    int stickOwner[kSystemSize] = {};  // for stick row s, its contact
    std::vector<ResponsiveCBody*> bodies;  // the bodies of this solve

    // Measurement of a row on body X: +N/T on the own body, -N/T on the other; zero when the
    // row's contact does not touch X.
    bool measurement(int row, const ResponsiveCBody* x, Pair& out, float& sign) const {
        const bool stickRow = row >= contacts;
        const ContactData& d = entries[stickRow ? stickOwner[row] : row].contact->data;
        if (d.collider->getOwner() == x) {
            out = stickRow ? Pair{d.tangentA, d.armCrossTangentA} : Pair{d.normalA, d.armCrossNormalA};
            sign = 1.0f;
            return true;
        }
        if (responsiveKind(d.otherKind) && d.otherBody == x) {
            out = stickRow ? Pair{d.tangentB, d.armCrossTangentB} : Pair{d.normalB, d.armCrossNormalB};
            sign = -1.0f;
            return true;
        }
        return false;
    }

    // Response of body X to a unit impulse of a column.
    bool response(int column, const ResponsiveCBody* x, Pair& out, float& sign) const {
        const bool stickColumn = column >= contacts;
        const int owner = stickColumn ? stickOwner[column] : column;
        const ContactData& d = entries[owner].contact->data;
        const bool own = d.collider->getOwner() == x;
        if (!own && !(responsiveKind(d.otherKind) && d.otherBody == x))
            return false;
        sign = own ? 1.0f : -1.0f;
        if (stickColumn)
            out = own ? Pair{-d.linearSA, -d.angularSA} : Pair{-d.linearSB, -d.angularSB};
        else if (entries[owner].stick >= 0)
            out = own ? Pair{d.linearPA, d.angularPA} : Pair{d.linearPB, d.angularPB};
        else
            out = own ? Pair{d.linearCA, d.angularCA} : Pair{d.linearCB, d.angularCB};
        return true;
    }

    bool rowDropped(int r) const { return entries[r < contacts ? r : stickOwner[r]].dropped; }

    float entry(int r, int k) const {
        float sum = 0.0f;
        for (const ResponsiveCBody* x : bodies) {
            Pair m, p;
            float sm = 0.0f, sp = 0.0f;
            if (measurement(r, x, m, sm) && response(k, x, p, sp))
                sum += sm * sp * dot(m, p);
        }
        return sum;
    }

    // The system of the current rows; dropped contacts keep only their diagonal.
    void build(float** m, float* b) const {
        for (int r = 0; r < size; ++r) {
            for (int k = 0; k < size; ++k)
                m[r][k] = (r == k || (!rowDropped(r) && !rowDropped(k))) ? entry(r, k) : 0.0f;
            if (rowDropped(r)) {
                b[r] = 0.0f;
            } else if (r < contacts) {
                b[r] = -entries[r].contact->data.vn + entries[r].contact->data.restitutionTerm;
            } else {
                b[r] = -entries[stickOwner[r]].contact->data.vt;
            }
        }
    }

    void addBody(ResponsiveCBody* body) {
        if (body != nullptr && std::find(bodies.begin(), bodies.end(), body) == bodies.end())
            bodies.push_back(body);
    }

    // x = M⁻¹ b with the active set; false leaves every impulse zero.
    void solveSystem(float** m, float* b, float* x) {
        for (;;) {
            build(m, b);
            for (int i = 0; i < size; ++i)
                x[i] = b[i];
            bool failed = false;
            if (size == 1) {
                failed = std::fabs(m[0][0]) < kZeroPivot;
                x[0] = failed || b[0] == 0.0f ? 0.0f : b[0] / m[0][0];
            } else if (size == 2) {
                failed = !solveTwo(m, b, x);
            } else {
                int permutation[kSystemSize];
                float parity = 1.0f;
                failed = !luDecompose(m, size, permutation, parity);
                if (!failed)
                    luBackSubstitute(m, size, permutation, x);
            }
            if (failed) {
                for (int i = 0; i < size; ++i)
                    x[i] = 0.0f;
                for (int i = 0; i < contacts; ++i)
                    entries[i].dropped = true;
                return;
            }
            if (size <= 2)
                return;
            int marked = 0;
            int alive = 0;
            for (int i = 0; i < contacts; ++i) {
                if (entries[i].dropped)
                    continue;
                ++alive;
                if (entries[i].contact->data.keep == 0 && x[i] < 0.0f) {
                    entries[i].dropped = true;
                    ++marked;
                }
            }
            if (marked == 0)
                return;
            if (marked == alive) {
                for (int i = 0; i < size; ++i)
                    x[i] = 0.0f;
                return;
            }
        }
    }

    bool solveTwo(float** m, const float* b, float* x) const {
        const float d = m[0][0] * m[1][1] - m[0][1] * m[1][0];
        if (std::fabs(d) < kZeroPivot)
            return false;
        const float x0 = (m[1][1] * b[0] - m[0][1] * b[1]) / d;
        if (entries[0].contact->data.keep == 0 && x0 <= 0.0f) {
            if (std::fabs(m[1][1]) < kZeroPivot)
                return false;
            x[0] = 0.0f;
            x[1] = b[1] / m[1][1];
            return true;
        }
        const float x1 = (m[0][0] * b[1] - m[1][0] * b[0]) / d;
        if (contacts == 2 && entries[1].contact->data.keep == 0 && x1 <= 0.0f) {
            if (std::fabs(m[0][0]) < kZeroPivot)
                return false;
            x[0] = b[0] / m[0][0];
            x[1] = 0.0f;
            return true;
        }
        x[0] = x0;
        x[1] = x1;
        return true;
    }

    void apply(int evaluated, const int* systemIndex, const float* x) {
        for (int g = 0; g < evaluated; ++g) {
            ContactRecord& contact = *analyzer._aContactPtrArray[static_cast<std::size_t>(g)];
            ResponsiveCBody& a = *ownBody(contact);
            ResponsiveCBody* b = otherResponsive(contact);
            const int i = systemIndex[g];
            if (i < 0) {
                if (status(a, impactMode) != 1)
                    status(a, impactMode) = 2;
                if (b != nullptr && status(*b, impactMode) != 1)
                    status(*b, impactMode) = 2;
                continue;
            }
            const ContactData& d = contact.data;
            if (!(d.keep == 1 || x[i] > 0.0f))
                continue;
            const float xn = x[i];
            const int s = entries[i].stick;
            const float xt = s >= 0 ? x[s] : 0.0f;
            status(a, impactMode) = 1;
            if (s < 0) {
                a._impBVel = a._impBVel + d.linearCA * xn;
                a._impBRVel = a._impBRVel + d.angularCA * xn;
            } else {
                a._impBVel = a._impBVel + d.linearPA * xn - d.linearSA * xt;
                a._impBRVel = a._impBRVel + d.angularPA * xn - d.angularSA * xt;
            }
            if (b != nullptr) {
                status(*b, impactMode) = 1;
                if (s < 0) {
                    b->_impBVel = b->_impBVel - d.linearCB * xn;
                    b->_impBRVel = b->_impBRVel - d.angularCB * xn;
                } else {
                    b->_impBVel = b->_impBVel - (d.linearPB * xn - d.linearSB * xt);
                    b->_impBRVel = b->_impBRVel - (d.angularPB * xn - d.angularSB * xt);
                }
            }
        }
    }

    bool qualifies(ResponsiveCBody& body) const {
        if (body.getKind() != 2)
            return false;
        return impactMode ? body.isHit() == 1 && !body._updatedAfterHit : body._isPlanted != 0;
    }

    void energies(float& before, float& after) const {
        before = 0.0f;
        after = 0.0f;
        for (ResponsiveCBody* body : bodies) {
            if (qualifies(*body))
                body->kineticEnergy(before, after, body->bVel() + body->_impBVel, body->bRVel() + body->_impBRVel);
        }
    }

    // Energy growth beyond the allowance stops the bodies of this solve (only those: a bad
    // solve between two cars must not freeze the rest of the field).
    void stopIfGained() const {
        float before = 0.0f, after = 0.0f;
        energies(before, after);
        if (!(after > kAllowedGrowth * before))
            return;
        for (ResponsiveCBody* body : bodies) {
            if (body->getKind() != 2)
                continue;
            body->_impBVel = QmPoint3();
            body->_impBRVel = QmPoint3();
            body->bVel() = QmPoint3();
            body->bRVel() = QmPoint3();
        }
    }

    void limitEnergy() {
        float before = 0.0f, after = 0.0f;
        energies(before, after);
        float s = 1.0f;
        if (after > kCountedEnergy && after > before)
            s = std::sqrt(before / after);
        for (int pass = 0; s < 1.0f && pass < kScalingPasses; ++pass) {
            for (ResponsiveCBody* body : bodies) {
                if (!qualifies(*body))
                    continue;
                body->_impBVel = body->_impBVel - (body->bVel() + body->_impBVel) * (1.0f - s);
                body->_impBRVel = body->_impBRVel - (body->bRVel() + body->_impBRVel) * (1.0f - s);
            }
            energies(before, after);
            if (after <= kCountedEnergy || after <= before)
                break;
            s = std::sqrt(before / after);
        }
        stopIfGained();
        for (ResponsiveCBody* body : bodies) {
            if (qualifies(*body))
                limitSpin(*body);
        }
        stopIfGained();
    }

    static void limitSpin(ResponsiveCBody& body) {
        QmPoint3& dw = body._impBRVel;
        const QmPoint3& w = body.bRVel();
        const float length = dw.Length();
        if (!(w * dw > 0.0f) || length == 0.0f)
            return;
        const float l1 = body._spinLimitRollPitch;
        const float l2 = body._spinLimitYaw;
        const float ax = std::fabs(dw.x), ay = std::fabs(dw.y), az = std::fabs(dw.z);
        if ((az >= ax && az >= ay) || length <= l1) {
            if (length > l2)
                dw = dw * (l2 / length);
            return;
        }
        const bool xAxis = ax >= ay;
        const float wa = xAxis ? w.x : w.y;
        const float dwa = xAxis ? dw.x : dw.y;
        if (wa * dwa >= 0.0f) {
            dw = dw * (l1 / length);
            return;
        }
        const float next = wa + dwa;
        if ((next > 0.0f) != (wa > 0.0f) && std::fabs(next) > l1)
            dw = dw * (((next > 0.0f ? l1 : -l1) - wa) / dwa);
    }

    // Stick rows for contacts whose slide friction has reversed; the new size.
    int addStickRows(const float* x) {
        if (!impactMode)
            return size;
        int next = size;
        for (int j = 0; j < contacts && next < kSystemSize; ++j) {
            const ContactData& d = entries[j].contact->data;
            if (entries[j].stick >= 0 || entries[j].dropped || !(x[j] > 0.0f || d.keep == 1))
                continue;
            const ResponsiveCBody& a = *d.collider->getOwner();
            const float after = d.vt + d.tangentA * a._impBVel + d.armCrossTangentA * a._impBRVel;
            if (after < kReversedSlide) {
                entries[j].stick = next;
                stickOwner[next] = j;
                ++next;
            }
        }
        return next;
    }
};

void S2BCollisionAnalyzer::appendContact(ContactRecord* contact) {
    if (_contactCount < static_cast<int>(_aContactPtrArray.size()))
        _aContactPtrArray[static_cast<std::size_t>(_contactCount)] = contact;
    else
        _aContactPtrArray.push_back(contact);
    ++_contactCount;
}

void S2BCollisionAnalyzer::solveImpulses(bool impactMode, float fraction) {
    Solve solve{*this, impactMode, {}, 0, 0, {}, {}};
    int systemIndex[256];
    const int limit = std::min(_contactCount, 256);
    int evaluated = 0;

    // Gathering.
    for (; evaluated < limit; ++evaluated) {
        ContactRecord& contact = *_aContactPtrArray[static_cast<std::size_t>(evaluated)];
        systemIndex[evaluated] = -1;
        if (contact.data.collider == nullptr || contact.data.collider->getOwner() == nullptr)
            continue;
        contact.data.hit = &contact.hit;
        contact.data.collider->evaluateContact(contact, impactMode, fraction);
        solve.addBody(ownBody(contact));
        solve.addBody(otherResponsive(contact));
        ContactData& d = contact.data;
        if (!(d.vn <= 0.0f || d.keep == 1))
            continue;
        d.restitutionTerm = -(d.e * d.vn);
        if (std::fabs(d.restitutionTerm) < kRestitutionFloor)
            d.restitutionTerm = 0.0f;
        if (impactMode) {
            if (ResponsiveCBody* other = otherResponsive(contact); other != nullptr && !other->_advanced) {
                other->_advanced = true;
                _pendingContacts -= other->_candidateCount;
                other->_candidateCount = 0;
                other->_contactRecordCount = 0;
            }
        }
        if (solve.contacts == kMaxSystemContacts) {
            ++evaluated;
            break;  // the row is not used; later contacts are not evaluated
        }
        solve.entries[solve.contacts].contact = &contact;
        systemIndex[evaluated] = solve.contacts++;
    }
    solve.size = solve.contacts;
    if (solve.contacts == 0) {
        solve.apply(evaluated, systemIndex, _systemRhs);
        return;
    }

    float x[kSystemSize] = {};
    for (;;) {
        solve.solveSystem(_systemMatrix, _systemRhs, x);
        solve.apply(evaluated, systemIndex, x);
        solve.limitEnergy();
        const int grown = solve.addStickRows(x);
        if (grown <= solve.size)
            break;
        for (ResponsiveCBody* body : solve.bodies)
            body->clearImpulse(impactMode);
        solve.size = grown;
    }
}

} // namespace VykCollision
