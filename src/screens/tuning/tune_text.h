#pragma once
// Tune text: the body of a tune game file, an XML document whose root "TUNE" holds one element
// per tuning parameter, named after the parameter, with its step as a decimal integer:
//
//   <TUNE><clutchTime1>3</clutchTime1><finalDriveRatio>7</finalDriveRatio></TUNE>
//
// The text comes from the player's files, so reading trusts nothing: exactly `length` bytes are
// read (never past the body, never past a NUL), a body above kMaxTuneTextLength is refused, a
// step is clamped to the parameter's 0..steps-1, and an element whose text is no decimal
// integer leaves its parameter unchanged.

#include <cstddef>
#include <string>

namespace VykResource {
class TuningDescriptor;
}

namespace VykVORNX {

inline constexpr std::size_t kMaxTuneTextLength = 1u << 20;

// The tune as tune text, parameters in the tune's name order (the order they were first read).
// False, with text empty, without a tune or when the document cannot be built.
bool saveTuneText(const VykResource::TuningDescriptor* tune, std::string& text);

// Replaces the steps of the tune's parameters that the text names; names the tune lacks are
// ignored, parameters the text does not name keep their steps. False, with nothing changed,
// for a null tune or text, a body over the cap, or a text that is no "TUNE" document.
bool loadTuneText(VykResource::TuningDescriptor* tune, const char* text, std::size_t length);

// The leading decimal integer of the text after leading white space ("12abc" reads 12); false
// when there is none or it does not fit an int.
bool parseTuneStep(const std::string& text, int& step);

} // namespace VykVORNX
