/*
 * Turns an error code, a text and details copied from a channel into a readable message. The
 * constructor takes the copies while the channel exists; Description later looks the code up in a
 * constant table, whose entry says which copies fill the markers and whether the channel is named
 * in front. fillIn does the substitution for the body, the channel prefix and the fallback for
 * codes outside the table.
 */
#include "chart/rundoc/rt_io_error.h"

#include "chart/rundoc/rt_io.h"

#include <array>
#include <string_view>

namespace {

// What fills the message's "%s" (and "%d") after the optional "<name> <driver>(<instance>): ".
enum Fill { kNone, kText, kDefinition, kDefinitionText, kDriver, kSavedFile, kNameName, kTextAlone };

// One table row. When prefix is set, Description puts the channel's name, driver and instance
// before the body; fill selects the values for the markers, and their order must match the order
// of the markers in format.
struct Message {
    bool prefix;
    std::string_view format;
    Fill fill;
};

// The position in this table is the error code, so a row inserted in the middle would renumber the
// codes after it, which callers pass as plain numbers. For example, code 2 with the text "Sample
// Ring" reads "Corrupted Data: Sample Ring". New rows belong at the end, with the array size
// raised to match; a size larger than the list would leave rows with an empty format and no
// prefix.
constexpr std::array<Message, 77> kMessages = {{
    {false, "%s: No Error", kDriver},
    {false, "Required Code Not Implemented: %s", kText},
    {false, "Corrupted Data: %s", kText},
    {false, "Out Of RAM While Trying to Define %s", kText},
    {true, "Output Drivers Must Define Function: %s", kText},
    {true, "Incorrect Channel Definition: \"%s\"", kText},
    {true, "This Driver Does Not Support Instances Other Than Zero", kNone},
    {true, "Requested Period is Too Short: \"%s\"", kDefinition},
    {true, "Timer With Identical Period Already Defined: \"%s\"", kText},
    {true, "Operating System Refused To Initialize This Timer - Try Longer Period", kNone},
    {true, "Cannot Use That Many Timers", kNone},
    {true, "Name %s Already Used", kText},
    {false, "%s: Unrecognized New Channel Format", kText},
    {false, "Removing Unknown/Illegal Element Attempted", kNone},
    {false, "%s: Unknown Driver Name", kText},
    {true, "Cannot Define The Same Instance Twice", kNone},
    {true, "Channel Name Cannot Begin With A Digit", kNone},
    {true, "Channel Name Cannot Be Empty", kNone},
    {true, "Buffered Channels Must Provide Timer Channel To Be Associated With", kNone},
    {true, "Channel %s is Not a Timer - Cannot Be Used For Timing", kText},
    {true, "Default Expression Too Long", kNone},
    {false, "Start Expression Too Long", kNone},
    {false, "Stop Expression Too Long", kNone},
    {true, "%s", kText},
    {true, "Channel Must Be Compiled Before Data Acquisition Can Take Place", kNone},
    {true, "Cannot Find Channel Specified As Timer: %s", kText},
    {true, "Cannot Reomve Channel While Data Acquisition Takes Place", kNone},
    {true, "Cannot Access Time This Way - Time Changes On Its Own", kNone},
    {false, "%s: Wrong New Channel Format - Driver Name Followed By Comma Expected", kText},
    {false, "Cannot Find Channel Named \"%s\"", kText},
    {true, "Cannot Find Channel Pointer in Table", kNone},
    {false, "%s %s(%d) %s: Driver Mismatch While Reading Saved File", kSavedFile},
    {true, "No More Data", kNone},
    {false, "You have ignored some errors in your channels setup.\n Data acquisition and file saving cannot be done "
           "until you correct these errors.\n",
     kNone},
    {false, "Cannot Time Access Channel %s in Start/Stop Expression.\nOnly Direct Calls: %s(arguments) are supported.",
     kNameName},
    {false, "Start/Stop Expression Error: %s", kText},
    {true, "Cannot Open FileLookup Conversion File: %s", kText},
    {true, "Wrong Conversion File Format: %s", kText},
    {true, "Define Instance Header For This Channel First", kNone},
    {true, "You can only call this function directly during data acquisition.\nTurn on buffering if you want to plot "
           "values of this channel at different times.",
     kNone},
    {true, "%s\nTo specify gain/range you must use the native hardware unit, in this case: \"%s\"", kDefinitionText},
    {true, "%s\nSpecified Range is not supported by your hardware", kDefinition},
    {true, "%s\nIncorrect transformation definition\n", kDefinition},
    {true, "%s\nTransformation bounds must differ\n", kDefinition},
    {true, "%s\nWrong unit transformation definition: \"%s\"", kDefinitionText},
    {true, "%s\nYou can only transform from the native hardware unit, in this case: \"%s\"", kDefinitionText},
    {true, "The hardware specified with this channel was not found at the given address.\nMake sure the address is "
           "correct and that this hardware is installed in your computer.",
     kNone},
    {true, "Cannot open device: %s.\nIt does not exist in your computer or is used by another program.", kText},
    {true, "This function needs time as argument.\n It cannot be called using the \"name(arguments)\" form.", kNone},
    {true, "To display last values of this channel, you must time it.\nSelect timing or timing and buffering for this "
           "channel in its definition.",
     kNone},
    {true, "Delay driver is provided to accomodate delays in start/end actions. It does not make sense to time-drive "
           "delay actions.",
     kNone},
    {true, "Time Limit Reached.", kNone},
    {true, "Cannot Open Ticker Data File: %s", kText},
    {true, "Wrong Ticker Data File Format: %s", kText},
    {true, "Cannot perform real time data acquisition with this driver", kNone},
    {false, "Real Time data acquisition not supported by this configuration", kNone},
    {true, "You must associate a timer with this definition", kNone},
    {true, "This driver requires timer with %s interval", kText},
    {true, "Unknown definition keyword: %s", kText},
    {true, "Unknown unit definition: %s", kText},
    {false, "Do not know how to open this file type: %s", kText},
    {false, "Cannot assign variable: %s", kText},
    {false, "Unknown data type: %s", kText},
    {true, "Integrators taking part in real time IO must be buffered", kNone},
    {false, "This file is of newer version than the software. Install newer software!", kNone},
    {true, "Incorrect Definition Token: \"%s\"", kText},
    {true, "Channel defined recursively -- it uses itself as an argument", kNone},
    {false, "No recorded data in the upload device", kNone},
    {true, "Channel defines different sampling rate that is hardcoded in the hardware", kNone},
    {true, "%sExpecting %s designator", kDefinitionText},
    {true, "%s", kText},
    {false, "", kTextAlone},
    {true, "This channel does not provide time of value lookup", kNone},
    {false, "CAN_Device: Same ZBUS ID is already used by another channel.\n%s", kText},
    {false, "Error encountered while starting telemetering: \"%s\"", kText},
    {false, "Real Time data acquisition aborted by the user", kNone},
    {false, "Could not open serial port %s", kText},
}};

// Replaces the markers of format in order with the values; the values are never read as
// formats, so a '%' in a channel's text is shown as it is.
std::string fillIn(std::string_view format, std::initializer_list<std::string> values) {
    // A single pass copies format and puts the next value in place of a marker, whether it is %s
    // or %d, since numbers arrive already converted to text. Once the values run out, later
    // markers are copied as they stand; values left over are ignored. For example, "%s(%d)" with
    // "A" and "0" gives "A(0)".
    std::string out;
    auto value = values.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == 'd') &&
            value != values.end()) {
            // Takes the value and moves to the next one; the extra step of i skips the marker's
            // letter.
            out += *value++;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

} // namespace

CRtIoError::CRtIoError(int code, const CRtIo* channel, std::string text)
    : m_Code(code), m_pChannel(channel), m_sText(std::move(text)) {
    // Without a channel the copied strings stay empty and the instance stays 0, so messages that
    // need only the text still work. The channel must be alive here, because its accessors are
    // called.
    if (channel != nullptr) {
        m_sChannelName = channel->Channel_Name();
        m_sChannelDriver = channel->Channel_Driver();
        m_sChannelDefinition = channel->Channel_Definition();
        m_ChannelInstance = channel->Channel_Instance();
    }
}

void CRtIoError::Description(std::string& out) const {
    // The range is tested before the table is indexed. A code of 77 or -1 gives "Undefined Error
    // Code" with the number, without a channel prefix.
    if (m_Code < 0 || m_Code >= static_cast<int>(kMessages.size())) {
        out = fillIn("Undefined Error Code %d", {std::to_string(m_Code)});
        return;
    }
    const Message& message = kMessages[static_cast<std::size_t>(m_Code)];
    std::string instance = std::to_string(m_ChannelInstance);
    switch (message.fill) {
    // A message without values is copied directly and does not pass through fillIn.
    case kNone: out = std::string(message.format); break;
    case kText: out = fillIn(message.format, {m_sText}); break;
    case kDefinition: out = fillIn(message.format, {m_sChannelDefinition}); break;
    // The definition comes first and the text second, as in the formats of this kind: code 69 with
    // definition "D" and text "unit" has the body "DExpecting unit designator".
    case kDefinitionText: out = fillIn(message.format, {m_sChannelDefinition, m_sText}); break;
    case kDriver: out = fillIn(message.format, {m_sChannelDriver}); break;
    // This format names the channel itself, so its row has prefix off; switching it on would show
    // the name, driver and instance twice.
    case kSavedFile: out = fillIn(message.format, {m_sChannelName, m_sChannelDriver, instance, m_sText}); break;
    case kNameName: {
        // The same name fills both markers. It is the channel's name if the error was made with a
        // channel, otherwise the text. The pointer is only compared with null, so this holds after
        // the channel is deleted.
        const std::string& name = m_pChannel != nullptr ? m_sChannelName : m_sText;
        out = fillIn(message.format, {name, name});
        break;
    }
    // The row's format is empty for this kind; the caller's text is the whole message.
    case kTextAlone: out = m_sText; break;
    }
    // The prefix is built on its own and joined to the finished body, so a marker inside a channel
    // name is not filled from the body's values. Name "T", driver "D" and instance 0 with code 10
    // give "T D(0): Cannot Use That Many Timers".
    if (message.prefix) {
        out = fillIn("%s %s(%d): ", {m_sChannelName, m_sChannelDriver, instance}) + out;
    }
}
