// The parameter words of CANDEV_ParTable: value texts to 32-bit device words and back, the
// three group encodings and the compact real, and the exchange of a whole table with a device.
#include "chart/rundoc/candev_par_table.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

// Builds the power by repeated multiplication, with the same constants 10.0 and 0.1 that
// wordNormalise uses for its factor. At most one of the two loops runs: n = 2 gives 100, n = -2
// gives about 0.01, and n = 0 leaves 1.
double wordPowerOfTen(int n) {
    double f = 1.0;
    for (int i = 0; i < n; ++i) {
        f *= 10.0;
    }
    for (int i = 0; i > n; --i) {
        f *= 0.1;
    }
    return f;
}

// Truncation toward zero into 64 bits, then cut to the width the field keeps (as the device's
// two's-complement words do); NaN gives 0, values beyond 64 bits are held at its ends.
long long wordTruncate(double x) {
    // NaN is the one value that differs from itself. It has to leave here, because both range
    // tests below are false for it and converting NaN to an integer is undefined.
    if (!(x == x)) {
        return 0;
    }
    // The 64-bit range ends near 9.22e18 and a conversion beyond it is undefined, so larger values
    // are held at a round number just inside. The negative side does the same.
    if (x >= 9.2e18) {
        return 9200000000000000000LL;
    }
    if (x <= -9.2e18) {
        return -9200000000000000000LL;
    }
    return static_cast<long long>(x);
}
// Keeps the low 16 bits, so a value outside the signed range wraps instead of saturating: 70000
// becomes 4464, and -1 stays -1. Callers that need the magnitude kept scale it down first.
std::int16_t wordTo16(double x) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(wordTruncate(x) & 0xFFFF)); }
std::int32_t wordTo32(double x) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(wordTruncate(x) & 0xFFFFFFFFLL));
}


// Whether the values already held encode to the words a device answered: a decode then leaves
// them as they are, so a read does not round away what the user typed. Values that cannot be
// encoded (error 19) count as different; other errors pass on.
template <class Encodes>
bool holdsWords(Encodes encodesTo) {
    // The callback runs a full encode of the present values and compares the result with the
    // received words. Error 19 is how the encoders report values with no valid word form, such as
    // a minimum not below its maximum; the decode then goes on and replaces them.
    try {
        return encodesTo();
    } catch (const CANDEV_Error& error) {
        if (error.m_Code != 19)
            throw;
        return false;
    }
}

} // namespace

// Finds the parameter of coding `type` that belongs to the same group as `index`, by walking
// outward from it through the file order in both directions. The parameter itself is tested first,
// the nearest match wins, and at equal distance the later one is taken. Groups are not named
// anywhere, so their members must stand together in the file. With nothing found, the answer is
// -1, or error 18 if the member is required.
int CANDEV_ParTable::Param_Group_Find(int index, int type, int low, int high, int required) const {
    if (index < 0 || index >= Param_Count()) {
        throw CANDEV_Error(8, 0, "");
    }
    const std::string& name = Param_Name(index);
    int start = -1;
    for (std::size_t i = 0; i < m_Order.size(); ++i) {
        if (m_Order[i] == name) {
            start = static_cast<int>(i);
        }
    }
    int forward = start;
    int backward = start;
    bool forwardOn = start >= 0;
    bool backwardOn = start >= 0;
    // Looks at one position and switches its direction off at the end of the list or at a coding
    // outside low to high. The match is tested before the limits, so a match at the very last
    // position still counts. A name with no parameter has coding 0, which lies outside the ranges
    // used here and also ends the walk.
    auto visit = [&](int position, bool& on, int step, int& found) {
        int i = Param_Index(m_Order[static_cast<std::size_t>(position)].c_str());
        int coding = i >= 0 ? Param(i).coding : 0;
        if (coding == type) {
            found = i;
            return;
        }
        if (coding < low || coding > high || position + step < 0 ||
            position + step >= static_cast<int>(m_Order.size())) {
            on = false;
        }
    };
    // Both directions advance one step per round, which makes the nearest match win. A parameter
    // of another kind ends the walk on its side, so a group beyond it is never reached.
    while (forwardOn || backwardOn) {
        int found = -1;
        if (forwardOn) {
            visit(forward, forwardOn, 1, found);
            if (found >= 0) {
                return found;
            }
            ++forward;
        }
        if (backwardOn) {
            visit(backward, backwardOn, -1, found);
            if (found >= 0) {
                return found;
            }
            --backward;
        }
    }
    if (required) {
        throw CANDEV_Error(18, 0, name.c_str());
    }
    return -1;
}

namespace {

// The decimal exponent and factor that bring the larger magnitude between 3276.8 and 32767.
bool wordNormalise(double a, double b, int& exponent, double& factor) {
    double u = std::fabs(a) > std::fabs(b) ? std::fabs(a) : std::fabs(b);
    exponent = 0;
    factor = 1.0;
    if (!std::isfinite(u)) {
        return false;
    }
    while (u > 32767.0) {
        u *= 0.1;
        factor *= 10.0;
        ++exponent;
    }
    // A magnitude between 32767 and 32768 drops just below 3276.8 in the first loop and is brought
    // back here: 32767.5 ends with exponent 0, and truncation then stores 32767.
    while (u < 3276.8) {
        // Only zero is unchanged by a factor of ten at this point. Without this exit, two zero
        // values would loop forever.
        if (u * 10.0 == u) {
            break;
        }
        factor *= 0.1;
        --exponent;
        u *= 10.0;
    }
    return true;
}

} // namespace

// Turns the two points (xmin, ymin) and (xmax, ymax) into the line the device computes: result =
// (offset + raw * gain / 65536) * 10^exponent. Minimum and maximum only choose the exponent.
// Without hardware parameters, the points (0, 5) and (10, 105) with a range of -20000 to 20000
// give exponent 0, gain 655360 and offset 5.
void CANDEV_ParTable::Scale_Encode(int index, std::int8_t& exponent, std::int16_t& offset, std::int32_t& gain) const {
    const int xmin = Param_Group_Find(index, kCanScaleXmin, 9, 16, 1);
    const int xmax = Param_Group_Find(index, kCanScaleXmax, 9, 16, 1);
    const int ymin = Param_Group_Find(index, kCanScaleYmin, 9, 16, 1);
    const int ymax = Param_Group_Find(index, kCanScaleYmax, 9, 16, 1);
    const int mn = Param_Group_Find(index, kCanScaleMin, 9, 16, 1);
    const int mx = Param_Group_Find(index, kCanScaleMax, 9, 16, 1);
    const int hwa = Param_Group_Find(index, kCanScaleHwa, 9, 16, 0);
    const int hwb = Param_Group_Find(index, kCanScaleHwb, 9, 16, 0);
    // The hardware pair is optional. Gain 1 and offset 0 make the raw value equal to the entered
    // x.
    const double a = hwa >= 0 ? Value_Number(hwa) : 1.0;
    const double b = hwb >= 0 ? Value_Number(hwb) : 0.0;
    const double minimum = Value_Number(mn);
    const double maximum = Value_Number(mx);
    // Written as a negated comparison so that NaN on either side is refused as well as equal or
    // reversed bounds.
    if (!(minimum < maximum)) {
        throw CANDEV_Error(19, 0, Param_Name(mn).c_str());
    }
    int e = 0;
    double f = 1.0;
    if (!wordNormalise(minimum, maximum, e, f)) {
        throw CANDEV_Error(19, 0, Param_Name(mn).c_str());
    }
    // The x values are physical, x = b + a * raw, and the device works on the raw value, so the
    // hardware scaling is undone before the slope is formed.
    const double rXmin = (Value_Number(xmin) - b) / a;
    const double rXmax = (Value_Number(xmax) - b) / a;
    const double y1 = Value_Number(ymin);
    const double y2 = Value_Number(ymax);
    double g = (y2 - y1) / (rXmax - rXmin) / f;
    exponent = static_cast<std::int8_t>(e);
    if (!std::isfinite(g)) {
        // Equal raw points (or a hardware gain of 0) give no slope: the device holds the left
        // point's result instead of a wrapped gain.
        gain = 0;
        offset = wordTo16(y1 / f);
        return;
    }
    // The gain is fixed point with 16 fraction bits, so a slope of 1 is stored as 65536. The
    // offset is the line's value at raw 0, traced back from the right point.
    gain = wordTo32(g * 65536.0);
    offset = wordTo16(y2 / f - rXmax * g);
}

// The words describe a line but not which two points were typed, so the points are rebuilt at raw
// 0 and raw 1. Exponent 0, offset 5 and gain 655360 without hardware scaling give x 0 and 1, y 5
// and 15. The hardware gain and offset are inputs here and stay unchanged.
void CANDEV_ParTable::Scale_Decode(int index, std::int8_t exponent, std::int16_t offset, std::int32_t gain) {
    if (holdsWords([&] {
            std::int8_t e;
            std::int16_t o;
            std::int32_t g;
            Scale_Encode(index, e, o, g);
            return e == exponent && o == offset && g == gain;
        }))
        return;
    const int hwa = Param_Group_Find(index, kCanScaleHwa, 9, 16, 0);
    const int hwb = Param_Group_Find(index, kCanScaleHwb, 9, 16, 0);
    const double a = hwa >= 0 ? Value_Number(hwa) : 1.0;
    const double b = hwb >= 0 ? Value_Number(hwb) : 0.0;
    const double f = wordPowerOfTen(exponent);
    const double d = offset * f;
    const double e = gain / 65536.0 * f;
    Value_SetNumber(Param_Group_Find(index, kCanScaleXmin, 9, 16, 1), b);
    Value_SetNumber(Param_Group_Find(index, kCanScaleXmax, 9, 16, 1), b + a);
    Value_SetNumber(Param_Group_Find(index, kCanScaleYmin, 9, 16, 1), d);
    Value_SetNumber(Param_Group_Find(index, kCanScaleYmax, 9, 16, 1), d + e);
    // Minimum and maximum become the results at the two ends of the 16-bit raw range. With offset
    // 5 and slope 10 they are -327675 and 327675.
    Value_SetNumber(Param_Group_Find(index, kCanScaleMin, 9, 16, 1), d - 32768.0 * e);
    Value_SetNumber(Param_Group_Find(index, kCanScaleMax, 9, 16, 1), d + 32767.0 * e);
}

// The exponent comes from the two limits, not from the exponent parameter's own value. Limits of 0
// and 100000 give the words 0 and 10000 with exponent 1.
void CANDEV_ParTable::Limit_Encode(int index, std::int16_t& low, std::int16_t& high, std::int8_t& exponent) const {
    const int lo = Param_Group_Find(index, kCanLimitLow, 18, 20, 1);
    const int hi = Param_Group_Find(index, kCanLimitHigh, 18, 20, 1);
    // The index is not needed; the call is made for its error 18 when the group has no exponent
    // parameter to carry the third word.
    Param_Group_Find(index, kCanLimitExp, 18, 20, 1);
    const double l = Value_Number(lo);
    const double h = Value_Number(hi);
    int e = 0;
    double f = 1.0;
    if (!(l < h) || !wordNormalise(l, h, e, f)) {
        throw CANDEV_Error(19, 0, Param_Name(lo).c_str());
    }
    low = wordTo16(l / f);
    high = wordTo16(h / f);
    exponent = static_cast<std::int8_t>(e);
}

// Only the two limits are written back. The exponent parameter's text is left alone, because
// Limit_Encode derives the exponent anew each time.
void CANDEV_ParTable::Limit_Decode(int index, std::int16_t low, std::int16_t high, std::int8_t exponent) {
    if (holdsWords([&] {
            std::int16_t l;
            std::int16_t h;
            std::int8_t e;
            Limit_Encode(index, l, h, e);
            return l == low && h == high && e == exponent;
        }))
        return;
    const double f = wordPowerOfTen(exponent);
    Value_SetNumber(Param_Group_Find(index, kCanLimitLow, 18, 20, 1), low * f);
    Value_SetNumber(Param_Group_Find(index, kCanLimitHigh, 18, 20, 1), high * f);
}

// Unlike Limit_Encode, the exponent here is the user's own value and is not fitted to the limits.
// With exponent 1, a high limit of 100000 is stored as 10000.
void CANDEV_ParTable::ExLimit_Encode(int index, std::int16_t& low, std::int16_t& high) const {
    const int lo = Param_Group_Find(index, kCanExLimitLow, 21, 23, 1);
    const int hi = Param_Group_Find(index, kCanExLimitHigh, 21, 23, 1);
    const int ex = Param_Group_Find(index, kCanExLimitExp, 21, 23, 1);
    const double l = Value_Number(lo);
    const double h = Value_Number(hi);
    if (!(l < h)) {
        throw CANDEV_Error(19, 0, Param_Name(lo).c_str());
    }
    const double n = Value_Number(ex);
    // The exponent is held to the signed 8-bit range, the width it has in the device word.
    const double f = wordPowerOfTen(static_cast<int>(n > 127 ? 127 : n < -128 ? -128 : n));
    low = wordTo16(l / f);
    high = wordTo16(h / f);
}

void CANDEV_ParTable::ExLimit_Decode(int index, std::int16_t low, std::int16_t high, std::int8_t exponent) {
    const int ex = Param_Group_Find(index, kCanExLimitExp, 21, 23, 1);
    if (holdsWords([&] {
            std::int16_t l;
            std::int16_t h;
            ExLimit_Encode(index, l, h);
            // ExLimit_Encode does not return the exponent, so it is compared separately, cut to
            // the 8 bits the device answers with. The same limit words under another exponent mean
            // other limits and must be decoded.
            return l == low && h == high && static_cast<std::int8_t>(wordTruncate(Value_Number(ex)) & 0xFF) == exponent;
        }))
        return;
    const double f = wordPowerOfTen(exponent);
    Value_SetNumber(Param_Group_Find(index, kCanExLimitLow, 21, 23, 1), low * f);
    Value_SetNumber(Param_Group_Find(index, kCanExLimitHigh, 21, 23, 1), high * f);
    Value_SetNumber(ex, exponent);
}

// Packs a real into 24 bits: a signed 16-bit mantissa below a signed 8-bit exponent of ten. 100000
// becomes mantissa 10000 with exponent 1, field 0x012710; -100000 gives 0x01D8F0.
std::uint32_t CANDEV_ParTable::SwordExp_Encode(double x) {
    double m = std::fabs(x);
    // Zero, NaN and magnitudes outside these bounds get a field with mantissa 0, which
    // SwordExp_Decode reads as 0. The bounds also let the loops below end, and keep the exponent
    // between about -124 and 116, inside its 8 bits.
    if (!(m >= 1e-120 && m <= 1e120)) {
        return 0x810000;
    }
    int e = 0;
    while (std::fabs(x) > 32767.0) {
        x *= 0.1;
        ++e;
    }
    while (std::fabs(x) < 3276.8) {
        x *= 10.0;
        --e;
    }
    // Exponent and mantissa in their own bits: a negative mantissa must not borrow from the
    // exponent, or the device reads the value ten times smaller.
    return (static_cast<std::uint32_t>(e & 0xFF) << 16) | static_cast<std::uint16_t>(wordTo16(x));
}

double CANDEV_ParTable::SwordExp_Decode(std::uint32_t field) {
    auto m = static_cast<std::int16_t>(field & 0xFFFF);
    auto e = static_cast<std::int8_t>((field >> 16) & 0xFF);
    return m == 0 ? 0.0 : m * wordPowerOfTen(e);
}

// Adds one parameter's bits to `word` and its flags to `flags` with OR, so the caller clears both
// before the first parameter of a word. Flags are taken even from a parameter of width 0, which
// has no bits to add.
void CANDEV_ParTable::Word_Encode(const char* name, std::uint32_t& word, int& flags) const {
    const int i = Param_Index(name);
    if (i < 0) {
        throw CANDEV_Error(8, 0, name ? name : "");
    }
    const tCanParam& p = Param(i);
    flags |= p.flags;
    const int width = Coding_BitWidth(p.coding);
    if (width == 0) {
        return;
    }
    std::string v = Value_Text(i);
    // Leading blanks would otherwise defeat the comparison with the unit text of a bit and shift
    // the four characters. A text of blanks only becomes empty.
    v.erase(0, v.find_first_not_of(" \t"));
    std::int64_t field = 0;
    switch (p.coding) {
    case kCanFourChars: {
        // Shorter texts are padded with blanks and longer ones cut. The first character goes into
        // the lowest byte, and the text takes the whole word, so it is assigned and not merged.
        std::string four = (v + "    ").substr(0, 4);
        word = static_cast<std::uint8_t>(four[0]) | static_cast<std::uint32_t>(static_cast<std::uint8_t>(four[1])) << 8 |
               static_cast<std::uint32_t>(static_cast<std::uint8_t>(four[2])) << 16 |
               static_cast<std::uint32_t>(static_cast<std::uint8_t>(four[3])) << 24;
        return;
    }
    case kCanBit: field = v == Unit_Item(i, 1) ? 1 : 0; break;
    // The device needs three numbers for the whole group, and these three codings carry them:
    // exponent, offset and gain in that order. Each one encodes the complete group, so an invalid
    // value anywhere in it raises the error whichever of the three is being encoded.
    case kCanScaleXmin:
    case kCanScaleXmax:
    case kCanScaleYmin: {
        std::int8_t e;
        std::int16_t o;
        std::int32_t g;
        Scale_Encode(i, e, o, g);
        field = p.coding == kCanScaleXmin ? e : p.coding == kCanScaleXmax ? o : g;
        break;
    }
    case kCanLimitLow:
    case kCanLimitHigh:
    case kCanLimitExp: {
        std::int16_t l;
        std::int16_t h;
        std::int8_t e;
        Limit_Encode(i, l, h, e);
        field = p.coding == kCanLimitLow ? l : p.coding == kCanLimitHigh ? h : e;
        break;
    }
    case kCanExLimitLow:
    case kCanExLimitHigh: {
        std::int16_t l;
        std::int16_t h;
        ExLimit_Encode(i, l, h);
        field = p.coding == kCanExLimitLow ? l : h;
        break;
    }
    case kCanExLimitExp: field = std::atoi(v.c_str()); break;
    default: {
        double x = Text_Number(v);
        // The limits apply to the entered value, before scaling. With scaleA 2 and scaleB 5, an
        // entry of 10 is sent as 25.
        x = x < p.minimum ? p.minimum : x;
        x = x > p.maximum ? p.maximum : x;
        const double u = p.scaleB + x * p.scaleA;
        if (p.coding == kCanByte || p.coding == kCanWord || p.coding == kCanSword || p.coding == kCanDword) {
            field = wordTruncate(u);
        } else if (p.coding == kCanSwordExp) {
            field = SwordExp_Encode(u);
        }
        break;
    }
    }
    // An offset past the 32 bits has no place in the word; such a parameter contributes only its
    // flags.
    if (p.offset >= 32) {
        return;
    }
    const std::uint64_t mask = width >= 32 ? 0xFFFFFFFFull : ((1ull << width) - 1);
    // The mask removes the sign extension of negative fields, which would otherwise set the bits
    // of neighbours higher up. An 8-bit field of -3 at offset 16 adds 0x00FD0000 and nothing else.
    word |= static_cast<std::uint32_t>(((static_cast<std::uint64_t>(field) & mask) << p.offset) & 0xFFFFFFFFull);
}

// Notes that one part of a group has arrived and answers 1 once all are there, in whatever order
// they came: parts 1, 2 and 4 add up to 7. A part of another group kind discards what was
// collected, so the words of one group must not be mixed with those of another kind. Parameters
// outside groups do not call this and do no harm.
int CANDEV_ParTable::Group_Collect(int group, int part, int all) {
    if (m_GroupId != group) {
        m_GroupId = group;
        m_GroupParts = 0;
    }
    m_GroupParts |= part;
    if (m_GroupParts == all) {
        m_GroupParts = 0;
        return 1;
    }
    return 0;
}

void CANDEV_ParTable::Word_Decode(const char* name, std::uint32_t word, int& flags) {
    const int i = Param_Index(name);
    if (i < 0) {
        throw CANDEV_Error(8, 0, name ? name : "");
    }
    const tCanParam p = Param(i);
    flags |= p.flags;
    if (Coding_BitWidth(p.coding) == 0) {
        return;
    }
    // Shifting a 32-bit word by 32 or more is undefined, so such an offset reads as 0.
    const std::uint32_t field = p.offset < 32 ? word >> p.offset : 0;
    switch (p.coding) {
    case kCanFourChars: {
        std::string text;
        for (int k = 0; k < 4; ++k) {
            char c = static_cast<char>((word >> (8 * k)) & 0xFF);
            if (c == 0) {
                break;
            }
            text += c;
        }
        Value_SetTextAt(i, text);
        return;
    }
    case kCanBit: Value_SetTextAt(i, Unit_Item(i, (field & 1) ? 1 : 0)); return;
    case kCanScaleXmin:
    case kCanScaleXmax:
    case kCanScaleYmin: {
        // One part says nothing on its own, so it waits in a member until the other two words have
        // been read. Only the last part to arrive starts the decode, and any member of the group
        // can serve as its starting point.
        int part = p.coding == kCanScaleXmin ? 1 : p.coding == kCanScaleXmax ? 2 : 4;
        if (part == 1) {
            m_DecExponent = static_cast<std::int8_t>(field & 0xFF);
        } else if (part == 2) {
            m_DecOffset = static_cast<std::int16_t>(field & 0xFFFF);
        } else {
            m_DecGain = static_cast<std::int32_t>(field);
        }
        if (Group_Collect(kCanScaleXmin, part, 7)) {
            Scale_Decode(i, m_DecExponent, m_DecOffset, m_DecGain);
        }
        return;
    }
    case kCanLimitLow:
    case kCanLimitHigh:
    case kCanLimitExp:
    case kCanExLimitLow:
    case kCanExLimitHigh:
    case kCanExLimitExp: {
        const bool explicitExp = p.coding >= kCanExLimitLow;
        const int base = explicitExp ? kCanExLimitLow : kCanLimitLow;
        // The three codings of each limit group are consecutive, so the distance from the first
        // gives the part bits 1, 2 and 4. Reordering the coding enumeration would break this.
        const int part = 1 << (p.coding - base);
        if (part == 1) {
            m_DecLow = static_cast<std::int16_t>(field & 0xFFFF);
        } else if (part == 2) {
            m_DecHigh = static_cast<std::int16_t>(field & 0xFFFF);
        } else {
            m_DecExponent = static_cast<std::int8_t>(field & 0xFF);
        }
        if (Group_Collect(base, part, 7)) {
            if (explicitExp) {
                ExLimit_Decode(i, m_DecLow, m_DecHigh, m_DecExponent);
            } else {
                Limit_Decode(i, m_DecLow, m_DecHigh, m_DecExponent);
            }
        }
        return;
    }
    default: break;
    }
    double r = 0.0;
    switch (p.coding) {
    case kCanByte: r = field & 0xFF; break;
    case kCanWord: r = field & 0xFFFF; break;
    case kCanSword: r = static_cast<std::int16_t>(field & 0xFFFF); break;
    case kCanDword: r = field; break;
    case kCanSwordExp: r = SwordExp_Decode(field & 0xFFFFFF); break;
    default: break;
    }
    if (p.scaleA == 0.0) {
        return;  // no scale to divide by: the value stays as it was
    }
    // Reverses the scaling of Word_Encode: with scaleA 2 and scaleB 5, a received 25 becomes 10
    // again.
    const double value = (r - p.scaleB) / p.scaleA;
    const std::string& current = Value_Text(i);
    char text[64];
    // The text held so far decides the notation, so a value the user keeps in hexadecimal stays
    // so: 255 is written as xff, which Text_Number reads back.
    if (!current.empty() && (current[0] == 'x' || current[0] == 'X')) {
        std::snprintf(text, sizeof text, "x%x", static_cast<unsigned>(wordTruncate(value) & 0xFFFFFFFFLL));
    } else {
        std::snprintf(text, sizeof text, "%g", value);
    }
    Value_SetTextAt(i, text);
}

// The key holds the device parameter id in the upper 16 bits and the bit offset in the lower: id 3
// with offset 8 is 196616. The loops over a word rely on entries of one id lying next to each
// other in the index.
int CANDEV_ParTable::bitIndexOf(int paramIndex) const {
    const tCanParam& p = Param(paramIndex);
    return m_BitIndex.Find(static_cast<std::uint32_t>(p.devpid) * 65536u + p.offset);
}

void CANDEV_ParTable::wordLine(std::uint16_t devpid, const std::uint8_t bytes[4], const char* end) const {
    char line[64];
    std::snprintf(line, sizeof line, "\t%05u:  %04X  %02X %02X %02X %02X %s", devpid, devpid, bytes[0], bytes[1],
                  bytes[2], bytes[3], end);
    std::cout << line;
}

namespace {

// Lowest byte first, whatever the host's byte order: 0x12345678 becomes 78 56 34 12. Word_Read
// puts the answer together in the same order.
void wordToBytes(std::uint32_t word, std::uint8_t bytes[4]) {
    for (int k = 0; k < 4; ++k) {
        bytes[k] = static_cast<std::uint8_t>(word >> (8 * k));
    }
}

} // namespace

// The word a parameter belongs to, encoded from the values of every parameter sharing its device
// parameter id; flags collect the bits' send and read restrictions. Answers false when there is
// no word to transfer: a parameter without one, or the disconnect delay, which is set on the link
// here instead.
bool CANDEV_ParTable::composeWord(int index, std::uint16_t& devpid, std::uint32_t& word, int& flags) {
    const tCanParam& p = Param(index);
    if (p.devpid == kNoWord) {
        return false;
    }
    if (p.devpid == kDisconnectDelay) {
        m_Link.Link_SetDelay(std::atoi(Value_Text(index).c_str()));
        return false;
    }
    devpid = p.devpid;
    word = 0;
    flags = 0;
    // The walk starts at this parameter's own entry and only goes upward. The whole word is
    // composed only when `index` is the word's first entry, which is the one transferEachWord
    // picks.
    for (int k = bitIndexOf(index); k >= 0 && k < m_BitIndex.GetSize() && (m_BitIndex[k].key >> 16) == devpid; ++k) {
        std::cout << m_BitIndex[k].value << ":\n";
        Word_Encode(m_BitIndex[k].value.c_str(), word, flags);
    }
    return true;
}

template <typename Transfer>
bool CANDEV_ParTable::transferWord(int index, int forbidden, const char* end, std::uint16_t& devpid, Transfer transfer) {
    std::uint32_t word = 0;
    int flags = 0;
    // Composing comes first because it fills in the flags, and they are merged over the word: one
    // parameter that forbids the direction holds back the whole word. An encoding error also
    // leaves here, before anything of this word is transferred.
    if (!composeWord(index, devpid, word, flags) || (flags & forbidden)) {
        return false;
    }
    std::uint8_t bytes[4];
    wordToBytes(word, bytes);
    wordLine(devpid, bytes, end);
    try {
        transfer(bytes);
    } catch (const CCAN_CCP_Error& error) {
        if (error.m_Code != 0x62 || !(flags & 1)) {
            throw;
        }
        return false;
    }
    return true;
}

void CANDEV_ParTable::Word_Send(int index) {
    std::uint16_t devpid = 0;
    // The lambda takes devpid by reference because composeWord sets it only after the lambda has
    // been made. Captured by value it would still be 0.
    transferWord(index, 2, "\n\n", devpid, [&](const std::uint8_t* bytes) { m_Link.Link_Command(devpid, bytes); });
}

void CANDEV_ParTable::Word_Read(int index) {
    std::uint16_t devpid = 0;
    std::uint8_t received[4] = {};
    if (!transferWord(index, 4, "\n", devpid,
                      [&](const std::uint8_t* bytes) { m_Link.Link_CommandVerify(devpid, bytes, received); })) {
        return;  // no word, or the device does not know it: its values stay as they were
    }
    wordLine(devpid, received, "\n\n");
    const std::uint32_t got = received[0] | static_cast<std::uint32_t>(received[1]) << 8 |
                              static_cast<std::uint32_t>(received[2]) << 16 |
                              static_cast<std::uint32_t>(received[3]) << 24;
    int flags = 0;
    // Hands the same answer to each parameter of the word, and each one picks its own bits by its
    // offset. Group members only store their part until the group is complete.
    for (int k = bitIndexOf(index); k >= 0 && k < m_BitIndex.GetSize() && (m_BitIndex[k].key >> 16) == devpid; ++k) {
        Word_Decode(m_BitIndex[k].value.c_str(), got, flags);
    }
}

// Transfers each word once, in the parameters' order, through the first parameter of the word.
void CANDEV_ParTable::transferEachWord(void (CANDEV_ParTable::*transfer)(int)) {
    for (const std::string& name : m_Order) {
        int i = Param_Index(name.c_str());
        if (i < 0 || Param(i).devpid == kNoWord) {
            continue;
        }
        int k = bitIndexOf(i);
        // An entry is the first of its word if it opens the index or follows an entry with another
        // id. With offsets 0, 8 and 16 under one id, only the parameter at offset 0 starts a
        // transfer, so the word goes over the link once.
        if (k == 0 || (k > 0 && (m_BitIndex[k - 1].key >> 16) != Param(i).devpid)) {
            (this->*transfer)(i);
        }
    }
}

void CANDEV_ParTable::Send_All() {
    transferEachWord(&CANDEV_ParTable::Word_Send);
}

void CANDEV_ParTable::Read_All() {
    // Forgets parts left over from a read that stopped halfway; otherwise an old part could
    // complete a group with stale numbers. Group id 0 belongs to no group, as the ids in use are
    // the codings 9, 18 and 21.
    m_GroupId = 0;
    m_GroupParts = 0;
    transferEachWord(&CANDEV_ParTable::Word_Read);
}
