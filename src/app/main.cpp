#include "app/Startup.h"
#include "platform/Edition.h"

int main(int argc, char **argv)
{
    setEdition(static_cast<Edition>(KELVANO_EDITION));
    // Asked by ./run before the start: may this process reach the card
    // ports? Answered by the exit code only.
    if (IsProbePortsRequest(argc, argv))
        return ProbePortsExitCode();
    return RunKelvano(argc, argv);
}
