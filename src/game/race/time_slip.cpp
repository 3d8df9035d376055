/*
 * Turns a slip into labelled text for the run log, with each time and the speed passing through
 * formatTime so that an unset one reads as a phrase, not a huge number.
 */
#include "game/race/time_slip.h"

#include "platform/clock/local_time.h"

#include <ostream>
#include <sstream>

namespace VykVORNX {

std::string TimeSlip::formatTime(float time) {
    // Exact comparison works because unset fields hold this very constant. A time of 7.25 gives
    // "7.25f".
    if (time == INVALID_TIME)
        return "INVALID TIME (N/A)";
    std::ostringstream text;
    text << time << 'f';
    return text.str();
}

void TimeSlip::write(std::ostream& out) const {
    std::string now = VykPlatform::localTimeText();
    if (now.size() < 24)
        now.resize(24, ' ');  // a clock without a text form still gives a block of the same shape
    // Reorders the clock text: characters 0-9, then 20-23, then 11-18. Fewer than 20 characters
    // would make substr throw, hence the padding above.
    out << now.substr(0, 10) << ',' << now.substr(20, 4) << ' ' << now.substr(11, 8);
    out << "\nDial Time:            " << formatTime(dialTime);
    out << ";\nReaction Time:        " << formatTime(reactionTime);
    out << ";\n60' Time:             " << formatTime(time60);
    out << ";\n330' Time:            " << formatTime(time330);
    out << ";\n660' Time:            " << formatTime(time660);
    out << ";\n1000' Time:           " << formatTime(time1000);
    out << ";\nElapsed Time (E/T):   " << formatTime(elapsedTime);
    out << ";\nSpeed (MPH):          " << formatTime(speed);
    out << ";\nLast race won:        " << (won ? "true" : "false");
    out << ";\nThis Competitor's ID: " << competitorId;
    out << ";\nOpponent ID:          " << opponentId;
    out << ";\n";
}

} // namespace VykVORNX
