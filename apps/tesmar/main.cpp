// tesmar <telemetry file> <class> <channel index> <threshold>
#include "companions/tesmar.h"

#include <iostream>

int main(int argc, char** argv) {
    const std::vector<std::string> tokens(argv + (argc > 0 ? 1 : 0), argv + argc);
    return Tesmar::convertTelemetryRun(tokens, std::cerr);
}
