// quibb: shows the game's error message. Reads no command line.
#include "platform/process/process_start.h"
#include "quibb_message.h"

int main() { return Quibb::showErrorMessage(VykPlatform::getProgramPath()); }
