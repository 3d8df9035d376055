// tesmar <telemetry file> <class> <channel index> <threshold>
#include "companions/tesmar.h"
#include "platform/fs/temporary_files.h"

#include <iostream>

int main(int argc, char** argv) {
    // A SIGTERM or Ctrl-C in the middle removes the run files' temporaries before the end.
    VykPlatform::removeTemporaryFilesOnTermination();
    const std::vector<std::string> tokens(argv + (argc > 0 ? 1 : 0), argv + argc);
    return Tesmar::convertTelemetryRun(tokens, std::cout, std::cerr);
}
