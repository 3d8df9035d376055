#pragma once
// NumericCarGuage: a row of digits, each an LCD digit of seven segments or a switch node whose
// children picture the characters. A counter node "VYK_COUNTER_<N>" holds digit nodes
// "VYK_<N>_DIGIT_<p>"; an LCD digit's children are "VYK_<N>_<p>_SEGMENT_<k>", a switch digit's
// "VYK_<N>_<p>_SWITCH_<c>" (c 0-9, 10 the blank). The highest position shows the least
// significant character; leading characters beyond the digits are not shown.

#include "engine/scene/qm_switch_node.h"
#include "game/car/car_guage.h"
#include "game/car/lcd_bar.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>

namespace VykVORNX {

class NumericCarGuage : public CarGuage {
public:
    class DigitImpl {
    public:
        virtual ~DigitImpl() = default;
        virtual void setChar(char ch) = 0;
        virtual DigitImpl* clone() const = 0;
    };

    class LCDDigitImpl : public DigitImpl {
    public:
        explicit LCDDigitImpl(std::set<LCDBar> segments) : _segments(std::move(segments)) {}
        void setChar(char ch) override;
        DigitImpl* clone() const override { return new LCDDigitImpl(_segments); }
        const std::set<LCDBar>& getSegments() const { return _segments; }

    private:
        std::set<LCDBar> _segments;
    };

    class SwitchDigitImpl : public DigitImpl {
    public:
        SwitchDigitImpl(QmSwitchNode* node, std::map<int, int> characters) : _node(node), _characters(std::move(characters)) {}
        void setChar(char ch) override;
        DigitImpl* clone() const override { return new SwitchDigitImpl(_node.Get(), _characters); }

    private:
        QmRef<QmSwitchNode> _node;
        std::map<int, int> _characters;  // 0-9, 10 blank -> child index
    };

    class Digit {
    public:
        Digit(int position, std::unique_ptr<DigitImpl> impl) : _position(position), _impl(std::move(impl)) {}
        Digit(const Digit& other) : _position(other._position), _impl(other._impl->clone()) {}
        Digit& operator=(const Digit& other) {
            _position = other._position;
            _impl.reset(other._impl->clone());
            return *this;
        }
        virtual ~Digit() = default;
        bool operator<(const Digit& other) const { return _position < other._position; }
        int getPosition() const { return _position; }
        DigitImpl& impl() const { return *_impl; }

    private:
        int _position;
        std::unique_ptr<DigitImpl> _impl;
    };

    // Segment patterns of '0'-'9', 'a'-'f' and the blank (bit k lights segment k).
    static const std::uint8_t kPatterns[17];

    NumericCarGuage(std::string name, std::set<Digit> digits, std::uint8_t radix = 10)
        : CarGuage(std::move(name)), _digits(std::move(digits)), _radix(radix) {}
    void update(float value, float time) override;
    const std::set<Digit>& getDigits() const { return _digits; }

private:
    std::set<Digit> _digits;
    std::uint8_t _radix;
};

class NumericCarGuageFactoryImpl : public CarGuageFactoryImpl {
public:
    bool matches(QmNode* node) const override;
    CarGuage* create(QmNode* node) const override;
};

} // namespace VykVORNX
